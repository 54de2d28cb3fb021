#pragma once

#include "document/PDFStreamObject.h"

namespace Drawing::PDF {

// The U3D data of a 3D annotation, with its default view.
class PDFStream3DObject : public PDFStreamObject {
public:
    PDFStream3DObject(PDFTrailer* trailer, SmartPtr<PDFStream> data, Core::String lightingScheme);

protected:
    void writeDictionaryEntries(SmartPtr<PDFStream> out) override;

private:
    Core::String lightingScheme_;
};

} // namespace Drawing::PDF
