// Prints the text of each page as pdf.js extracts it (getTextContent): a JSON array with one array of
// strings, the text items in content order, per page.
import { openDocument, print } from "./common.mjs";

const doc = await openDocument();
const pages = [];
for (let number = 1; number <= doc.numPages; ++number) {
  const page = await doc.getPage(number);
  const content = await page.getTextContent();
  pages.push(content.items.filter((item) => "str" in item).map((item) => item.str));
}
print(pages);
