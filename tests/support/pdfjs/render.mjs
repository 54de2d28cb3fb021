// Renders one page with pdf.js onto a canvas of the @napi-rs/canvas package and prints it as a binary PPM:
// node render.mjs PDFJS_MODULE FILE PASSWORD PAGE DPI (an empty PASSWORD for none).
import { openDocument } from "./common.mjs";

const [pageNumber, dpi] = process.argv.slice(5).map(Number);
const doc = await openDocument();
const page = await doc.getPage(pageNumber);
const viewport = page.getViewport({ scale: dpi / 72 });
const width = Math.ceil(viewport.width);
const height = Math.ceil(viewport.height);
const { context } = doc.canvasFactory.create(width, height);
await page.render({ canvasContext: context, viewport }).promise;
// The page is painted on white, so every pixel is opaque and the alpha can go.
const rgba = context.getImageData(0, 0, width, height).data;
const rgb = Buffer.alloc(width * height * 3);
for (let from = 0, to = 0; from < rgba.length; from += 4, to += 3) {
  rgb[to] = rgba[from];
  rgb[to + 1] = rgba[from + 1];
  rgb[to + 2] = rgba[from + 2];
}
process.stdout.write(Buffer.concat([Buffer.from(`P6\n${width} ${height}\n255\n`), rgb]));
