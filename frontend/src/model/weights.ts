// Which weight files an image recipe needs, and which of the files found can serve.
import type { Recipe, WeightDiscovery, WeightFile, WeightRole } from '../bridge/records';

/** The path chosen for each role. A role without a choice is absent or empty. */
export type WeightSelection = Partial<Record<WeightRole, string>>;

const maxListedFiles = 200;

/** The first role is the recipe's main file. */
export function recipeRoles(recipe: Recipe): [WeightRole, ...WeightRole[]] {
  return recipe === 'z_image_turbo_v1' ? ['diffusion', 'text_encoder', 'vae'] : ['checkpoint'];
}

/** A file that the search could not place is offered under every role. */
export function filesForRole(files: WeightFile[], role: WeightRole): WeightFile[] {
  return files.filter((file) => file.role === role || file.role === 'other');
}

export function isOffered(files: WeightFile[], role: WeightRole, path?: string): boolean {
  return filesForRole(files, role).some((file) => file.path === path);
}

export function selectionComplete(
  recipe: Recipe,
  files: WeightFile[],
  selection: WeightSelection,
): boolean {
  const roles = recipeRoles(recipe);
  const paths = new Set(roles.map((role) => selection[role]));
  return (
    paths.size === roles.length && roles.every((role) => isOffered(files, role, selection[role]))
  );
}

/**
 * Adds the result of a folder search to the list. When the list overflows, the files that the user
 * has chosen stay, and the new files displace the other old ones.
 */
export function mergeDiscoveries(
  previous: WeightDiscovery,
  next: WeightDiscovery,
  selection: WeightSelection,
): WeightDiscovery {
  const merged = new Map([...previous.files, ...next.files].map((file) => [file.path, file]));
  const chosen = Object.values(selection).filter((path) => merged.has(path));
  const byPriority = new Set([...chosen, ...next.files.map((file) => file.path), ...merged.keys()]);
  const kept = new Set([...byPriority].slice(0, maxListedFiles));
  return {
    ...next,
    files: [...merged.values()].filter((file) => kept.has(file.path)),
    limited: next.limited || previous.limited || merged.size > maxListedFiles,
  };
}

export function fileName(path: string): string {
  return path.split(/[/\\]/).at(-1) ?? '';
}
