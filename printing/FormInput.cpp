#include "printing/FormInput.h"

namespace tarnok {

void FormInputMap::Clear() {
    for (auto& entry : inputs) delete entry.second;
    inputs.clear();
}

void FormInputMapArray::Clear() {
    for (FormInputMap* map : maps) delete map;
    maps.clear();
}

}  // namespace tarnok
