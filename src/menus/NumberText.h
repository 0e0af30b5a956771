// The default text form of a single-precision number as the screens show and log it: general format with
// seven significant digits, no trailing zeros ("0.5", "1", "3.605551").
#pragma once

#include <string>

class NumberText {
public:
    static std::string Float(float value);
};
