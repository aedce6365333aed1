// Searches this computer for weight files and collects the user's choice, one file a role. It loads
// and approves nothing.
import type { ConnectorApi } from '../../bridge/connector-api';
import type { Recipe, WeightDiscovery, WeightFile, WeightRole } from '../../bridge/records';
import { focusElement } from '../../dom/focus';
import type { Language } from '../../i18n/languages';
import {
  isOffered,
  mergeDiscoveries,
  recipeRoles,
  selectionComplete,
  type WeightSelection,
} from '../../model/weights';
import { finderDialog } from './dialog';

export class ModelFinder {
  busy = false;
  failed = false;
  result: WeightDiscovery | null = null;
  selected: WeightSelection = {};
  recipe: Recipe = 'z_image_turbo_v1';
  /** The role whose files are listed. */
  role: WeightRole = 'diffusion';

  private opened = false;
  /** Raised by every search and by closing, so that a late answer can be told and dropped. */
  private serial = 0;

  constructor(
    private readonly api: ConnectorApi,
    readonly language: () => Language,
    private readonly changed: () => void,
    private readonly useSelection: (selection: WeightSelection) => void,
  ) {}

  get files(): WeightFile[] {
    return this.result?.files ?? [];
  }

  get canApply(): boolean {
    return !this.busy && selectionComplete(this.recipe, this.files, this.selected);
  }

  render(): HTMLElement | null {
    return this.opened ? finderDialog(this) : null;
  }

  open(recipe: Recipe, selection: WeightSelection): void {
    const roles = recipeRoles(recipe);
    this.recipe = recipe;
    this.selected = { ...selection };
    this.role = roles.find((role) => !selection[role]) ?? roles[0];
    this.opened = true;
    void this.search();
  }

  close(): void {
    this.opened = false;
    this.busy = false;
    this.serial++;
  }

  dismiss(): void {
    this.close();
    this.changed();
    focusElement('image-model-search');
  }

  apply(): void {
    if (!this.canApply) return;
    this.useSelection({ ...this.selected });
    this.dismiss();
  }

  showRole(role: WeightRole): void {
    this.role = role;
    this.changed();
  }

  choose(path: string): void {
    this.selected[this.role] = path;
    this.changed();
  }

  /** A folder adds to the list; without one, the usual places replace it. */
  async search(folder?: string): Promise<void> {
    const serial = ++this.serial;
    this.busy = true;
    this.failed = false;
    this.changed();

    const found = await this.api.findImageWeights(folder).catch(() => null);
    if (serial !== this.serial) return;
    if (!found) this.failed = true;
    else if (folder && this.result) this.store(mergeDiscoveries(this.result, found, this.selected));
    else this.store(found);
    this.busy = false;
    this.changed();
  }

  async searchAnotherFolder(): Promise<void> {
    const serial = this.serial;
    try {
      const folder = await this.api.chooseImageModelFolder();
      if (folder && serial === this.serial) await this.search(folder);
    } catch {
      this.failed = true;
      this.changed();
    }
  }

  private store(result: WeightDiscovery): void {
    this.result = result;
    for (const role of recipeRoles(this.recipe)) {
      if (!isOffered(result.files, role, this.selected[role])) delete this.selected[role];
    }
  }
}
