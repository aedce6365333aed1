// The canned data that the page shows in an ordinary browser.
import { fileName } from '../model/weights';
import { nowInSeconds, secondsPerDay } from '../model/time';
import type {
  ImageGrantSummary,
  ImageRecipeLimits,
  ModelStatus,
  PreviewWeight,
  Recipe,
  SiteStatus,
  UiStatus,
  WeightDiscovery,
  WeightFile,
  WeightRole,
} from './records';

export const previewVersion = '0.1.4';

export const digestOf = (letter: string) => letter.repeat(64);
export const wholeSecond = () => Math.floor(nowInSeconds());

function translator(name: string, parameter_size: string, size_bytes: number): ModelStatus {
  return {
    name,
    family: 'gemma3',
    parameter_size,
    quantization: 'Q4_K_M',
    size_bytes,
    context_length: 131072,
    capabilities: ['completion', 'vision'],
    enabled: true,
  };
}

export function previewStatus(): UiStatus {
  return {
    connector_id: '00000000-0000-4000-8000-000000000000',
    connector_version: previewVersion,
    device_name: 'Vorschau',
    os: 'macos',
    arch: 'aarch64',
    dev_mode: true,
    paused: false,
    autostart: false,
    ollama: { status: 'running', version: '0.34.4' },
    models: [
      translator('translategemma:27b', '27.4B', 17_000_000_000),
      translator('translategemma:12b', '12.2B', 8_100_000_000),
      {
        name: 'mistral:7b',
        family: 'llama',
        parameter_size: '7.2B',
        quantization: 'Q4_0',
        size_bytes: 4_100_000_000,
        context_length: 32768,
        capabilities: ['completion', 'tools'],
        enabled: false,
      },
    ],
    site: null,
    tunnel: { status: 'disconnected', provider: '', endpoint_host: null, last_error: null },
    connection: {
      mode: 'cloud',
      hostname: null,
      tunnel_id: null,
      origin: 'http://127.0.0.1:47811',
    },
    load: { active: 0, queued: 0 },
    cleanup_pending: false,
    update: null,
  };
}

export function previewSite(site_url: string, name: string): SiteStatus {
  return {
    site_url,
    host: new URL(site_url).hostname,
    name,
    link: 'connected',
    last_heartbeat_at: wholeSecond(),
    last_error: null,
    next_retry_in_secs: null,
    e2e: true,
  };
}

export interface PreviewSetup {
  model: string;
  limits: ImageRecipeLimits;
  weights: [PreviewWeight, ...PreviewWeight[]];
}

const sharedLimits = { max_edge: 2048, max_pixels: 4194304, seed: true, steps: true, min_steps: 1 };

export const previewSetups: Record<Recipe, PreviewSetup> = {
  sd1_checkpoint_v1: {
    model: 'checkpoint-synthetic',
    limits: {
      ...sharedLimits,
      recipe: 'sd1_checkpoint_v1',
      min_edge: 64,
      size_multiple: 64,
      negative_prompt: true,
      max_steps: 50,
      default_steps: 20,
    },
    weights: [{ role: 'checkpoint', file: 'fixture.safetensors', sha256: digestOf('a') }],
  },
  z_image_turbo_v1: {
    model: 'z-image-turbo-synthetic',
    limits: {
      ...sharedLimits,
      recipe: 'z_image_turbo_v1',
      min_edge: 256,
      size_multiple: 16,
      negative_prompt: false,
      max_steps: 20,
      default_steps: 8,
    },
    weights: [
      { role: 'diffusion', file: 'z_image_turbo_bf16.safetensors', sha256: digestOf('a') },
      { role: 'text_encoder', file: 'qwen_3_4b.safetensors', sha256: digestOf('b') },
      { role: 'vae', file: 'ae.safetensors', sha256: digestOf('c') },
    ],
  },
};

export function previewGrant(): ImageGrantSummary {
  return {
    grant: '00000000-0000-4000-8000-000000000001',
    grant_revision: 1,
    product: 'quarry',
    workflow_revision: digestOf('a'),
    model: previewSetups.z_image_turbo_v1.model,
    expires_at: wholeSecond() + 7 * secondsPerDay,
  };
}

export function previewWeightPath(role: WeightRole): string {
  const weights = Object.values(previewSetups).flatMap((setup) => setup.weights);
  return `/synthetic/${weights.find((weight) => weight.role === role)?.file}`;
}

function found(stem: string, bytes: number, role: WeightRole, suggested: boolean): WeightFile {
  const path = `/synthetic/ComfyUI/models/${stem}.safetensors`;
  const location = `~/ComfyUI/models/${stem.split('/')[0]}`;
  return { path, name: fileName(path), location, bytes, role, suggested };
}

export function previewDiscovery(): WeightDiscovery {
  const files = [
    found('diffusion_models/z_image_turbo_bf16', 12_320_000_000, 'diffusion', true),
    found('diffusion_models/another_model', 8_400_000_000, 'diffusion', false),
    found('text_encoders/qwen_3_4b', 8_040_000_000, 'text_encoder', true),
    found('vae/ae', 335_000_000, 'vae', true),
    found('checkpoints/sd1', 4_200_000_000, 'checkpoint', false),
  ];
  return { roots: 2, entries: 42, unreadable: 0, limited: false, files };
}
