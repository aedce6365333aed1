/*
 * Hands the one published store to one task at a time: `publish` moves it in, and `lock` or
 * `try_lock` pairs it with the mutex's lock in an `Access`.
 */
#include "image_jobs/store_slot.hpp"

#include "image_jobs/store.hpp"

namespace brisal_connector_core {

ImageStoreSlot::ImageStoreSlot() = default;
ImageStoreSlot::~ImageStoreSlot() = default;

ImageResult<> ImageStoreSlot::publish(ImageStore store) {
  if (store_) return fail(ImageErrorCode::CapacityBusy);
  if (refusing_) return fail(ImageErrorCode::JobUnavailable);
  store_ = std::make_unique<ImageStore>(std::move(store));
  return {};
}

Task<ImageResult<ImageStoreSlot::Access>> ImageStoreSlot::lock() {
  if (!store_) co_return fail(ImageErrorCode::JobUnavailable);
  co_return Access(*store_, co_await mutex_.lock());
}

ImageResult<ImageStoreSlot::Access> ImageStoreSlot::try_lock() {
  if (!store_) return fail(ImageErrorCode::JobUnavailable);
  auto lock = mutex_.try_lock();
  if (!lock) return fail(ImageErrorCode::CapacityBusy);
  return Access(*store_, std::move(lock));
}

Task<> ImageStoreSlot::close() {
  // Refusing comes before the wait, so an empty slot cannot be filled after this; with no store to
  // lock, the close ends there.
  refuse_new_store();
  if (const auto store = co_await lock()) co_await (*store)->close();
}

}  // namespace brisal_connector_core
