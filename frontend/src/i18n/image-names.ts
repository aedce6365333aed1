// What recipes and the roles of their files are called.
import type { Recipe, WeightRole } from '../bridge/records';
import type { Language } from './languages';
import { type TextKey, translate } from './translate';

const roleKeys: Record<WeightRole, TextKey> = {
  checkpoint: 'images.file',
  diffusion: 'zimages.diffusion',
  text_encoder: 'zimages.encoder',
  vae: 'zimages.vae',
};

export function roleName(lang: Language, role: WeightRole): string {
  return translate(lang, roleKeys[role]);
}

export function recipeName(lang: Language, recipe: Recipe): string {
  return recipe === 'z_image_turbo_v1' ? 'Z-Image Turbo' : translate(lang, 'zimages.sd1');
}
