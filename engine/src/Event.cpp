/*
 * Creates touch and keyboard listeners, handed out through autoreleased; their callbacks are set
 * by others.
 */
#include "engine/Event.h"

namespace eng {

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create() {
    return autoreleased(new EventListenerTouchOneByOne());
}

EventListenerKeyboard* EventListenerKeyboard::create() {
    return autoreleased(new EventListenerKeyboard());
}

}  // namespace eng
