#pragma once
// The text a rule refused with, or empty when it went through.

#include "shell/recusa.h"

#include <QString>
#include <functional>

namespace ktrm::teste {

inline QString recusa(const std::function<void()> &f)
{
    try {
        f();
    } catch (const Recusa &r) {
        return r.mensagem();
    }
    return {};
}

}  // namespace ktrm::teste
