// Inside the layer: reference counting shared by every interface implementation.
#pragma once

#include "platform/win32_types.h"

// Implements AddRef and Release for one interface; the object deletes itself at zero.
template <class Interface> class ComObject : public Interface {
  public:
    ULONG AddRef() override { return ++references_; }
    ULONG Release() override {
        ULONG left = --references_;
        if (left == 0)
            delete this;
        return left;
    }

  private:
    ULONG references_ = 1;
};

// Releases a held interface and clears the reference.
template <class Interface> void releaseAndClear(Interface*& held) {
    if (held)
        held->Release();
    held = nullptr;
}
