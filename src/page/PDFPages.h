#pragma once

#include <vector>

#include "document/PDFObject.h"

namespace Drawing::PDF {

// The root of the page tree: every page of the document, in the order the pages were started.
class PDFPages : public PDFObject {
public:
    explicit PDFPages(PDFTrailer* trailer);
    ~PDFPages() override;

    void addKid(int objectNumber) { kids_.push_back(objectNumber); }
    std::size_t getCount() const noexcept { return kids_.size(); }
    void write(SmartPtr<PDFStream> out) override;

private:
    std::vector<int> kids_;
};

} // namespace Drawing::PDF
