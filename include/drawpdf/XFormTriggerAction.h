#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace Drawing::PDF {

// The event that runs one of a form field's scripts: a key of the widget's additional-actions
// dictionary (ISO 32000-1, 12.6.3, table 194). Any other value is written with an empty key.
enum XFormTriggerAction : std::int32_t {
    MouseUp = 1,   // "U"
    MouseDown = 2, // "D"
    Enter = 3,     // "E"
    Exit = 4,      // "X"
    Focus = 5,     // "Fo"
    Blur = 6,      // "Bl"
};

// A field's scripts in order: the host's script id with its trigger. The document's field drawers turn
// each id into the object number of the script's action in place, -1 for a script it does not hold.
using XFormTriggerList = std::vector<std::pair<std::int32_t, XFormTriggerAction>>;

} // namespace Drawing::PDF
