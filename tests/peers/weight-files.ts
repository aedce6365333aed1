// Safetensors files that pass for a model. Their tensors are a hole, which takes no room on a disk.
import fs from 'node:fs';
import path from 'node:path';

export type WeightRole = 'checkpoint' | 'diffusion' | 'text_encoder' | 'vae';

/** Where ComfyUI keeps the files of a role, what such a file is called, and what it must hold. */
const roles: Record<WeightRole, { folder: string; name: string; tensors: [string, number[]][] }> = {
  checkpoint: {
    folder: 'checkpoints',
    name: 'landscapes-v1.safetensors',
    tensors: [
      ['model.diffusion_model.input_blocks.0.0.weight', [320, 4, 3, 3]],
      ['cond_stage_model.transformer.text_model.embeddings.token_embedding.weight', [49408, 768]],
      ['first_stage_model.decoder.conv_out.weight', [3, 128, 3, 3]],
    ],
  },
  diffusion: {
    folder: 'diffusion_models',
    name: 'z_image_turbo_bf16.safetensors',
    tensors: [
      ['cap_embedder.0.weight', [2560]],
      ['context_refiner.0.attention_norm1.weight', [3840]],
    ],
  },
  text_encoder: {
    folder: 'text_encoders',
    name: 'qwen_3_4b.safetensors',
    tensors: [
      ['model.layers.0.input_layernorm.weight', [2560]],
      ['model.layers.0.self_attn.q_norm.weight', [128]],
    ],
  },
  vae: {
    folder: 'vae',
    name: 'ae.safetensors',
    tensors: [
      ['decoder.conv_in.weight', [512, 16, 3, 3]],
      ['decoder.conv_out.weight', [3, 128, 3, 3]],
    ],
  },
};

export interface WeightOptions {
  name?: string;
  /** The size of one more tensor. */
  extraBytes?: number;
}

/** Puts the file where a ComfyUI with this folder of models looks for it, and gives its path. */
export function writeWeightFile(modelsDir: string, role: WeightRole, options: WeightOptions = {}) {
  const { folder, name, tensors } = roles[role];
  const extra: typeof tensors = options.extraBytes ? [['extra', [options.extraBytes]]] : [];
  let end = 0;
  const entries = [...tensors, ...extra].map(([tensor, shape]) => {
    const begin = end;
    end += shape.reduce((bytes, dimension) => bytes * dimension);
    return [tensor, { dtype: 'U8', shape, data_offsets: [begin, end] }];
  });
  const header = Buffer.from(JSON.stringify(Object.fromEntries(entries)));
  const length = Buffer.alloc(8);
  length.writeBigUInt64LE(BigInt(header.length));

  const file = path.join(modelsDir, folder, options.name ?? name);
  fs.mkdirSync(path.dirname(file), { recursive: true });
  fs.writeFileSync(file, Buffer.concat([length, header]));
  fs.truncateSync(file, length.length + header.length + end);
  return file;
}

export function listWeightFiles(modelsDir: string, role: WeightRole): string[] {
  const folder = path.join(modelsDir, roles[role].folder);
  return fs.existsSync(folder) ? fs.readdirSync(folder) : [];
}
