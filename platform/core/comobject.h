#pragma once
// An object of one interface with its own reference count: it answers
// QueryInterface for IUnknown and Iid and deletes itself when the count
// reaches 0. Made with one reference, held by whoever made it.

#include <atomic>

#include "platform/core/com.h"

template <class Interface, const IID& Iid>
class TComObject : public Interface {
public:
  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (!(riid == IID_IUnknown || riid == Iid)) return E_NOINTERFACE;
    *ppv = static_cast<Interface*>(this);
    this->AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override {
    const ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }

private:
  std::atomic<ULONG> refs_{1};
};
