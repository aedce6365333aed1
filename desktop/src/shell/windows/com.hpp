// What calling COM takes: owners for its objects and texts, and callbacks made of functions.
#pragma once

#include <objbase.h>
#include <wrl/client.h>

#include <functional>
#include <memory>
#include <string_view>

#include "base/secret.hpp"

namespace brisal_ai_connector {

using namespace brisal_connector_core;
using Microsoft::WRL::ComPtr;

/// A text that a call hands out. It is wiped, since one from the page may hold a token.
class ComText {
 public:
  ComText() = default;
  ComText(const ComText&) = delete;
  ComText& operator=(const ComText&) = delete;
  ~ComText() {
    if (text_) wipe(text_, view().size() * sizeof(wchar_t));
    CoTaskMemFree(text_);
  }

  [[nodiscard]] LPWSTR* out() { return &text_; }
  [[nodiscard]] std::wstring_view view() const { return text_ ? text_ : L""; }

 private:
  LPWSTR text_ = nullptr;
};

/// An object of the interface `id`, whose one method calls a function. It stays on its thread.
template <const wchar_t* id, class... Parameters>
class ComCallback final : public IUnknown {
 public:
  using Function = std::function<void(Parameters...)>;

  explicit ComCallback(Function function) : function_(std::move(function)) {}

  [[nodiscard]] static ComPtr<ComCallback> of(Function function) {
    return std::make_unique<ComCallback>(std::move(function)).release();
  }

  HRESULT QueryInterface(REFIID wanted, void** object) noexcept override {
    IID own_id{};
    IIDFromString(id, &own_id);
    *object = wanted == own_id || wanted == IID_IUnknown ? this : nullptr;
    if (!*object) return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }

  ULONG AddRef() noexcept override { return ++references_; }

  ULONG Release() noexcept override {
    if (--references_ > 0) return references_;
    const std::unique_ptr<ComCallback> last(this);
    return 0;
  }

  virtual HRESULT Invoke(Parameters... parameters) noexcept {
    function_(parameters...);
    return S_OK;
  }

 private:
  Function function_;
  ULONG references_ = 0;
};

}  // namespace brisal_ai_connector
