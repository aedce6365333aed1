// The node classes of the stand-in ComfyUI, and the check of a graph against them.
import { listWeightFiles, type WeightRole } from './weight-files.ts';

/** A type's name or a list of choices, and then the limits of a number. */
export type InputSpec = [string | string[], { min: number; max: number; step?: number }?];
type InputSpecs = Record<string, InputSpec>;

export interface NodeClass {
  input: { required: InputSpecs; optional?: InputSpecs };
  output: string[];
  output_node: boolean;
}

export type NodeClasses = Record<string, NodeClass>;
export type Graph = Record<string, { class_type: string; inputs: Record<string, unknown> }>;

function node(output: string[], required: InputSpecs, optional?: InputSpecs): NodeClass {
  return { input: { required, optional }, output, output_node: output.length === 0 };
}

function latentNode(step: number): NodeClass {
  const edge = (): InputSpec => ['INT', { min: 16, max: 16384, step }];
  const batch_size: InputSpec = ['INT', { min: 1, max: 4096 }];
  return node(['LATENT'], { width: edge(), height: edge(), batch_size });
}

export function nodeClasses(modelsDir: string): NodeClasses {
  const files = (role: WeightRole): InputSpec => [listWeightFiles(modelsDir, role)];
  return {
    CheckpointLoaderSimple: node(['MODEL', 'CLIP', 'VAE'], { ckpt_name: files('checkpoint') }),
    UNETLoader: node(['MODEL'], {
      unet_name: files('diffusion'),
      weight_dtype: [['default', 'fp8_e4m3fn']],
    }),
    CLIPLoader: node(
      ['CLIP'],
      { clip_name: files('text_encoder'), type: [['stable_diffusion', 'lumina2']] },
      { device: [['default', 'cpu']] },
    ),
    VAELoader: node(['VAE'], { vae_name: files('vae') }),
    ModelSamplingAuraFlow: node(['MODEL'], {
      model: ['MODEL'],
      shift: ['FLOAT', { min: 0, max: 100, step: 0.01 }],
    }),
    CLIPTextEncode: node(['CONDITIONING'], { text: ['STRING'], clip: ['CLIP'] }),
    ConditioningZeroOut: node(['CONDITIONING'], { conditioning: ['CONDITIONING'] }),
    EmptyLatentImage: latentNode(8),
    EmptySD3LatentImage: latentNode(16),
    KSampler: node(['LATENT'], {
      model: ['MODEL'],
      seed: ['INT', { min: 0, max: Number.MAX_SAFE_INTEGER }],
      steps: ['INT', { min: 1, max: 10000 }],
      cfg: ['FLOAT', { min: 0, max: 100, step: 0.1 }],
      sampler_name: [['euler', 'heun', 'res_multistep']],
      scheduler: [['simple', 'karras', 'normal']],
      positive: ['CONDITIONING'],
      negative: ['CONDITIONING'],
      latent_image: ['LATENT'],
      denoise: ['FLOAT', { min: 0, max: 1, step: 0.01 }],
    }),
    VAEDecode: node(['IMAGE'], { samples: ['LATENT'], vae: ['VAE'] }),
    SaveImage: node([], { images: ['IMAGE'], filename_prefix: ['STRING'] }),
  };
}

/** The inputs that do not fit, by node. */
export function nodeErrors(graph: Graph, classes: NodeClasses): Record<string, string[]> {
  const fits = (value: unknown, [type, limits]: InputSpec) => {
    if (Array.isArray(type)) return type.includes(value as string);
    if (limits) return typeof value === 'number' && value >= limits.min && value <= limits.max;
    if (!Array.isArray(value)) return type === 'STRING' && typeof value === 'string';
    const [source, output] = value;
    return classes[graph[source]?.class_type ?? '']?.output[output] === type;
  };
  const errors = Object.entries(graph).map(([id, { class_type, inputs }]) => {
    const declared = classes[class_type]?.input;
    if (!declared) return [id, ['class_type']] as const;
    const misfits = Object.keys({ ...declared.required, ...inputs }).filter((name) => {
      const spec = declared.required[name] ?? declared.optional?.[name];
      return !spec || !fits(inputs[name], spec);
    });
    return [id, misfits] as const;
  });
  return Object.fromEntries(errors.filter(([, misfits]) => misfits.length > 0));
}
