#include <gtest/gtest.h>

#include "drawpdf/core/Exception.h"
#include "drawpdf/core/Object.h"
#include "drawpdf/core/SmartPtr.h"

namespace {

struct Counted : Core::Object {
    explicit Counted(int* destroyed) : destroyed_(destroyed) {}
    ~Counted() override { ++*destroyed_; }
    int value = 7;
    int* destroyed_;
};

TEST(SmartPtr, CountsReferencesAndDestroysAtTheLast)
{
    int destroyed = 0;
    {
        SmartPtr<Counted> a = makeSmart<Counted>(&destroyed);
        EXPECT_EQ(a->getReferenceCount(), 1);
        {
            SmartPtr<Counted> b = a;
            EXPECT_EQ(a->getReferenceCount(), 2);
            b = a.get(); // self-assignment through a raw pointer keeps the object
            EXPECT_EQ(b->value, 7);
        }
        EXPECT_EQ(a->getReferenceCount(), 1);
        a = a.get();
        EXPECT_EQ(destroyed, 0);
    }
    EXPECT_EQ(destroyed, 1);
}

TEST(SmartPtr, NullDereferenceThrowsWithItsCodeLocation)
{
    SmartPtr<Counted> empty;
    try {
        (void)empty->value;
        FAIL() << "no exception";
    } catch (const Core::NullPointerException& e) {
        EXPECT_STREQ(e.getCodeFile(), "SmartPtr");
        EXPECT_EQ(e.getCodeLine(), 118);
    }
}

} // namespace
