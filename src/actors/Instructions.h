// A marker component for instruction objects; it has no behaviour.
#pragma once

#include "platform/core/Component.h"

class Instructions : public Component {
    HM_COMPONENT(Instructions)
};
