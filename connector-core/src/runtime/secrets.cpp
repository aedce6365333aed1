/*
 * Hands the secret store's reads, writes and deletions to a worker, so that the awaiting thread is
 * not blocked; only writes are retried.
 */
#include "runtime/secrets.hpp"

#include "base/event_loop.hpp"

namespace brisal_connector_core {
namespace {

constexpr int write_attempts = 3;

}  // namespace

Task<SecretResult<std::optional<SecretText>>> read_secret(SecretStore& store, SecretKey key) {
  co_return co_await offload([&] { return store.get(key); });
}

Task<SecretResult<>> store_secrets(SecretStore& store, std::vector<SecretItem> items) {
  co_return co_await offload([&] {
    // Retries at once, without a pause; the third failure is returned as it is.
    for (int attempt = 1;; ++attempt) {
      const auto written = store.set_many(items);
      if (written || attempt == write_attempts) return written;
    }
  });
}

Task<SecretResult<>> delete_secrets(SecretStore& store, std::vector<SecretKey> keys) {
  co_return co_await offload([&] { return store.delete_many(keys); });
}

}  // namespace brisal_connector_core
