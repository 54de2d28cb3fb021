#include "platform/fonts/CharacterMap.h"

#include <gtest/gtest.h>

namespace {

using Drawing::CharacterMap;

// Room made before the mappings changes none of the answers, for glyphs inside it or past it.
TEST(CharacterMap, ReservedRoomLeavesTheAnswersAlone)
{
    for (const std::size_t room : {0u, 3u, 100u}) {
        SCOPED_TRACE(room);
        CharacterMap map;
        map.reserve(room);
        map.set(U'b', 2);
        map.set(U'a', 2);
        map.set(U'\u4E00', 7);
        map.set(U'x', 0);
        map.reserve(room / 2);
        EXPECT_EQ(map.get(U'a'), 2);
        EXPECT_EQ(map.get(U'\u4E00'), 7);
        EXPECT_EQ(map.get(U'x'), -1);
        EXPECT_EQ(map.getCharacter(2), U'a');
        EXPECT_EQ(map.getCharacter(7), U'\u4E00');
        EXPECT_EQ(map.getCharacter(1), 0u);
        EXPECT_EQ(map.getCharacter(99), 0u);
        EXPECT_EQ(map.getCharacter(1000), 0u);
        EXPECT_EQ(map.getEntries().size(), 3u);
    }
}

} // namespace
