// Parses each PowerShell file given with tree-sitter's PowerShell grammar (nothing is run)
// and names every one that does not parse, with the first place that fails. The grammar is
// its WebAssembly build, which web-tree-sitter runs: no native binding to build or to load.
import { readFileSync } from "node:fs";
import { createRequire } from "node:module";
import { Language, Parser } from "web-tree-sitter";

const require = createRequire(import.meta.url);
await Parser.init();
const PowerShell = await Language.load(require.resolve("tree-sitter-powershell/tree-sitter-powershell.wasm"));
const parser = new Parser();
parser.setLanguage(PowerShell);
let broken = 0;
for (const file of process.argv.slice(2)) {
  const tree = parser.parse(readFileSync(file, "utf8"));
  if (!tree.rootNode.hasError) continue;
  broken += 1;
  const cursor = [tree.rootNode];
  let first = null;
  while (cursor.length && !first) {
    const node = cursor.shift();
    if (node.type === "ERROR" || node.isMissing) first = node;
    else cursor.push(...node.children);
  }
  const at = first ? `line ${first.startPosition.row + 1}, column ${first.startPosition.column + 1}` : "somewhere";
  console.error(`parse-powershell: ${file} does not parse (${at})`);
}
if (process.argv.length <= 2) {
  console.error("parse-powershell: no file given");
  process.exit(2);
}
console.log(`parse-powershell: ${process.argv.length - 2 - broken} of ${process.argv.length - 2} scripts parse`);
process.exit(broken ? 1 : 0);
