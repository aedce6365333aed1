// Where the open image store is published, once, and the lock under which everybody uses it.
#pragma once

#include <memory>

#include "base/sync.hpp"
#include "base/task.hpp"
#include "image_jobs/error.hpp"

namespace brisal_connector_core {

class ImageStore;

class ImageStoreSlot {
 public:
  /// The store, for one task alone while this lives.
  class [[nodiscard]] Access {
   public:
    Access(ImageStore& store, AsyncMutex::Lock lock) : store_(&store), lock_(std::move(lock)) {}
    ImageStore& operator*() const { return *store_; }
    ImageStore* operator->() const { return store_; }

   private:
    ImageStore* store_;
    AsyncMutex::Lock lock_;
  };

  ImageStoreSlot();
  ~ImageStoreSlot();

  [[nodiscard]] bool is_filled() const { return store_ != nullptr; }

  /// `CapacityBusy` when the slot is filled, `JobUnavailable` once it no longer takes a store.
  ImageResult<> publish(ImageStore store);

  /// Waits for the lock. `JobUnavailable` while the slot is empty.
  Task<ImageResult<Access>> lock();
  /// As `lock`, but `CapacityBusy` instead of waiting.
  ImageResult<Access> try_lock();

  /// The first step of the connector's stop: no store is opened or published after it.
  void refuse_new_store() { refusing_ = true; }
  [[nodiscard]] bool takes_new_store() const { return !refusing_; }
  /// Closes the store when its present user is done with it.
  Task<> close();

 private:
  AsyncMutex mutex_;
  std::unique_ptr<ImageStore> store_;
  bool refusing_ = false;
};

}  // namespace brisal_connector_core
