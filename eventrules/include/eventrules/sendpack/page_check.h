#pragma once

#include <initializer_list>

// What a page's check answers: accepted, or refused with the control of the first box that was
// refused, so that the page can put the caret there after the warning.
namespace eventui::sendpack {

struct PageCheck {
    int refusedControl = 0;  // 0 when accepted; control ids start at 2000

    explicit operator bool() const { return refusedControl == 0; }
};

// One box of a page: whether its text was accepted, and its control.
struct BoxCheck {
    bool accepted;
    int control;
};

// The first refused box, in the page's order.
inline PageCheck FirstRefused(std::initializer_list<BoxCheck> boxes) {
    for (const BoxCheck& box : boxes) {
        if (!box.accepted)
            return {box.control};
    }
    return {};
}

}  // namespace eventui::sendpack
