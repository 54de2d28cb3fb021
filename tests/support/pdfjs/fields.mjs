// Prints what pdf.js knows of a file's form: {"fields": {name: [field object, ...]}, "pages": [[widget
// or link annotation, ...], ...]}, each reduced to the entries a viewer acts on.
import { openDocument, print } from "./common.mjs";

const pick = (object, keys) => Object.fromEntries(keys.filter((key) => object[key] !== undefined).map((key) => [key, object[key]]));

const doc = await openDocument();
const fields = {};
for (const [name, objects] of Object.entries((await doc.getFieldObjects()) ?? {}))
  fields[name] = objects.map((field) => pick(field, ["id", "type", "value", "defaultValue", "exportValues", "editable", "page", "kidIds"]));
const pages = [];
for (let number = 1; number <= doc.numPages; ++number) {
  const page = await doc.getPage(number);
  const annotations = await page.getAnnotations();
  pages.push(annotations.map((annotation) =>
    pick(annotation, ["id", "subtype", "annotationType", "fieldName", "fieldType", "fieldValue", "buttonValue", "exportValue",
                      "checkBox", "radioButton", "pushButton", "readOnly", "multiLine", "password", "maxLen", "url", "dest",
                      "rect", "actions"])));
}
print({ fields, pages });
