// Explains why an image check failed, or why the image set-up needs a review.
import type { Language } from './languages';
import type { Texts } from './texts/de';
import { errorText, imageStoreText, texts, translate } from './translate';

type Sentence = keyof Texts['imageCheck'];

const words = (list: string): ReadonlySet<unknown> => new Set(list.trim().split(/\s+/));

const imageCheckStages = words(`
  pairing local_state file_checkpoint file_diffusion file_text_encoder file_vae comfyui
  confirmation`);

const imageCheckReasons = words(`
  invalid changed unavailable state expired locked journal response busy paused timeout connect
  transport http size content_type json node schema choice range`);

const imageCheckCauses = words(`
  image_input_invalid image_job_conflict image_job_unavailable image_job_state_invalid
  image_job_expired image_journal_locked image_journal_invalid image_backend_unconfirmed
  image_capacity_busy image_connector_paused`);

const imageCheckNodes = words(`
  UNETLoader ModelSamplingAuraFlow CLIPLoader VAELoader CLIPTextEncode ConditioningZeroOut
  EmptySD3LatentImage KSampler VAEDecode SaveImage CheckpointLoaderSimple EmptyLatentImage`);

const imageCheckFields = words(`
  unet_name weight_dtype clip_name type device vae_name model shift text clip conditioning width
  height batch_size seed steps cfg sampler_name scheduler positive negative latent_image denoise
  samples vae images filename_prefix input required output`);

const httpStatuses = {
  has: (value: unknown) => Number.isInteger(value) && Number(value) >= 100 && Number(value) <= 599,
};

/** The members of a check's detail, in the order of the diagnostic line. */
const detailMembers = [
  { key: 'stage', label: 'stage', permitted: imageCheckStages, required: true },
  { key: 'reason', label: 'reason', permitted: imageCheckReasons, required: true },
  { key: 'cause', label: 'cause', permitted: imageCheckCauses, required: true },
  { key: 'node', label: 'node', permitted: imageCheckNodes, required: false },
  { key: 'field', label: 'field', permitted: imageCheckFields, required: false },
  { key: 'http_status', label: 'HTTP', permitted: httpStatuses, required: false },
];

const reasonSentences = new Map<unknown, Sentence>([
  ['connect', 'unreachable'],
  ['transport', 'unreachable'],
  ['timeout', 'timeout'],
  ['http', 'http'],
  ['size', 'metadata'],
  ['content_type', 'metadata'],
  ['json', 'metadata'],
  ['response', 'metadata'],
  ['node', 'node'],
  ['schema', 'schema'],
  ['choice', 'choice'],
  ['range', 'range'],
  ['changed', 'changed'],
]);

const reviewReasonKeys = new Map<unknown, keyof Texts['imageStore']>([
  ['image_journal_locked', 'locked'],
  ['image_journal_invalid', 'journal'],
  ['image_model_changed', 'changed'],
  ['image_job_conflict', 'changed'],
]);

function isRecord(value: unknown): value is Record<string, unknown> {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

function sentenceFor({ stage, reason }: Record<string, unknown>): Sentence {
  if (reason === 'invalid' && String(stage).startsWith('file_')) return 'file';
  return reasonSentences.get(reason) ?? 'notReady';
}

/** Nothing unless every value is a known one, so that no foreign text reaches the screen. */
export function imageCheckText(lang: Language, failure: unknown): string | undefined {
  if (!isRecord(failure) || failure.code !== 'image_approval_check_failed') return undefined;
  const detail = failure.image_check;
  if (!isRecord(detail)) return undefined;

  const members = detailMembers.filter(({ key, required }) => required || key in detail);
  const wellFormed =
    members.length === Object.keys(detail).length &&
    members.every(({ key, permitted }) => permitted.has(detail[key]));
  if (!wellFormed) return undefined;

  const sentences = texts[lang].imageCheck;
  const parts = members.map(({ key, label }) => `${label}=${detail[key]}`);
  return `${sentences[sentenceFor(detail)]}\n${sentences.diagnostics}: ${parts.join(' · ')}`;
}

/** The text for whatever an image command rejected with. */
export function imageFailureText(lang: Language, failure: unknown): string {
  const code = isRecord(failure) && typeof failure.code === 'string' ? failure.code : null;
  if (code === 'image_input_invalid') return translate(lang, 'zimages.invalid');
  return imageCheckText(lang, failure) ?? errorText(lang, code);
}

export function imageReviewText(lang: Language, reason?: string | null): string {
  return imageStoreText(lang, reviewReasonKeys.get(reason) ?? 'failed');
}
