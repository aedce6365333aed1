// The plug-ins that can be allowed to make images, and when an approval may be confirmed.
import type { ApprovalPreview } from '../bridge/records';
import { nowInSeconds } from './time';
import { recipeRoles } from './weights';

export const defaultComfyEndpoint = 'http://127.0.0.1:8188';

/** The `expires_at` of a grant that is valid until revoked. */
export const unlimitedExpiry = Number.MAX_SAFE_INTEGER;

export const imageProducts = [
  { key: 'tessel', name: 'Brisal AI Tessel', badge: 'T' },
  { key: 'quarry', name: 'Brisal AI Quarry', badge: 'Q' },
  { key: 'folium', name: 'Brisal AI Folium', badge: 'F' },
  { key: 'vantor', name: 'Brisal AI Vantor', badge: 'V' },
] as const;

const findProduct = (key: string) => imageProducts.find((product) => product.key === key);

export const productName = (key: string): string => findProduct(key)?.name ?? key;
export const productBadge = (key: string): string => findProduct(key)?.badge ?? '?';

/** The user vouches for all three checksums of a Z-Image set-up, so all three must be shown. */
function showsEveryChecksum({ recipe: { recipe }, weights = [] }: ApprovalPreview): boolean {
  if (recipe !== 'z_image_turbo_v1') return true;
  const roles = recipeRoles(recipe);
  const hashed = weights.filter(({ sha256 }) => /^[a-f0-9]{64}$/.test(sha256));
  return (
    weights.length === roles.length &&
    roles.every((role) => hashed.some((weight) => weight.role === role))
  );
}

export function isApprovalPreviewValid(
  preview: ApprovalPreview | null,
  host: string | null,
  acknowledged: boolean,
  busy: boolean,
  now = nowInSeconds(),
): preview is ApprovalPreview {
  return (
    preview !== null &&
    showsEveryChecksum(preview) &&
    preview.host === host &&
    preview.expires_at > now &&
    preview.confirm_before > now &&
    acknowledged &&
    !busy
  );
}
