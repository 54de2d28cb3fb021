// Opens the PDF named on the command line with pdf.js: node SCRIPT.mjs PDFJS_MODULE FILE [PASSWORD].
// Whatever pdf.js logs (its warnings included) goes to stderr, so stdout holds only the script's JSON.
import { readFile } from "node:fs/promises";
import { dirname, join } from "node:path";
import { pathToFileURL } from "node:url";

export async function openDocument() {
  const [modulePath, file, password] = process.argv.slice(2);
  console.log = (...parts) => process.stderr.write(parts.join(" ") + "\n");
  const pdfjs = await import(pathToFileURL(modulePath).href);
  const packageRoot = join(dirname(modulePath), "..", "..");
  const data = new Uint8Array(await readFile(file));
  return pdfjs.getDocument({
    data,
    password: password ?? "",
    standardFontDataUrl: join(packageRoot, "standard_fonts") + "/",
    cMapUrl: join(packageRoot, "cmaps") + "/",
    cMapPacked: true,
    verbosity: pdfjs.VerbosityLevel.WARNINGS,
    isEvalSupported: false,
  }).promise;
}

export function print(value) {
  process.stdout.write(JSON.stringify(value) + "\n");
}
