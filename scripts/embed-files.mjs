// Writes the C++ definitions of desktop/src/shell/embedded.hpp.
//
//   node scripts/embed-files.mjs PAGE_FOLDER BRIDGE_SCRIPT ICON OUTPUT
import { createHash } from 'node:crypto';
import { readdirSync, readFileSync, statSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { deflateSync } from 'node:zlib';

const [pageFolder, bridgeScript, icon, output] = process.argv.slice(2);

function literal(bytes) {
  const lines = bytes.toString('hex').match(/.{1,48}/g) ?? [''];
  return `${lines.map((line) => `\n    "${line.replace(/../g, '\\x$&')}"`).join('')}sv`;
}

const files = readdirSync(pageFolder, { recursive: true })
  .filter((name) => statSync(join(pageFolder, name)).isFile())
  .sort()
  .map((name) => ({ path: `/${name}`, bytes: readFileSync(join(pageFolder, name)) }));

const assets = files.map(
  ({ path, bytes }) =>
    `  {${JSON.stringify(path)},${literal(deflateSync(bytes, { level: 9 }))}, ${bytes.length}},`,
);
const scriptHashes = files
  .filter(({ path }) => path.endsWith('.js'))
  .map(({ bytes }) => `'sha256-${createHash('sha256').update(bytes).digest('base64')}'`);

writeFileSync(
  output,
  `// Written by scripts/embed-files.mjs.
#include "shell/embedded.hpp"

namespace brisal_ai_connector {

using namespace std::string_view_literals;

static constexpr Asset assets[] = {
${assets.join('\n')}
};

const AssetBundle embedded_page{assets, "${scriptHashes.join(' ')}"};
const std::string_view embedded_bridge =${literal(readFileSync(bridgeScript))};
const std::string_view embedded_icon_png =${literal(readFileSync(icon))};

}  // namespace brisal_ai_connector
`,
);
