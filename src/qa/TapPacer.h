// Taps buttons by name no faster than a thumb would: the same button again only after a pause, a weapon's only
// after its swing.
#pragma once

#include <map>
#include <string>

class TapPacer {
public:
    // True when the tap went through to a shown button; false when too soon after the last one or not shown.
    bool Tap(const std::string& name);
    void Clear() { last_.clear(); }

private:
    std::map<std::string, double> last_; // unscaled time of each button's last tap
};
