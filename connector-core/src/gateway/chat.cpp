/*
 * Takes a chat request from its raw body to the relay. The body is opened or read as plain text,
 * parsed, matched to a known model and validated; then the chat is admitted, Ollama is probed if
 * it is not known to be up, and the body is written again for sending. The admission lease and the
 * reply context move into the relay job, which either streams or answers in one piece. A failure
 * at any step returns before the relay starts.
 */
#include "gateway/chat.hpp"

#include <optional>
#include <utility>

#include "base/event_loop.hpp"
#include "base/wait.hpp"
#include "gateway/relay.hpp"
#include "gateway/replies.hpp"
#include "gateway/validate.hpp"

namespace brisal_connector_core {
namespace {

using enum GatewayErrorCode;

constexpr std::size_t max_sealed_body_bytes = 8 << 20;
constexpr Duration probe_timeout = 2s;

struct ChatText {
  SecretText plaintext;
  std::optional<E2eReplyContext> reply_context;
};

Task<GatewayResult<ChatText>> read_chat_text(const SiteRequest& request) {
  // The two paths have separate size limits: a sealed body may take 8 MiB (8 << 20 bytes), a plain
  // one what the gateway's limits allow.
  if (is_e2e_request(request.http.head().headers)) {
    auto opened = co_await open_request_envelope(request, max_sealed_body_bytes);
    if (!opened) co_return fail(opened);
    co_return ChatText{std::move(opened->plaintext), std::move(opened->reply)};
  }
  auto body = co_await read_request_body(request, request.state.limits.max_body_bytes);
  if (!body) co_return fail(body);
  // Checked after the body has been read, so a read error is reported in preference to this one.
  if (request.auth.e2e_required) co_return fail(E2eRequired);
  co_return ChatText{std::move(*body), std::nullopt};
}

// The text is taken by value and lives in the coroutine's frame, so the parsing lambda may refer
// to it while the work is offloaded.
Task<GatewayResult<ValidatedChat>> parse_chat(GatewayState& state, SecretText text) {
  auto body = co_await offload_if_large(text.size(), [&] { return parse_request_json(text); });
  if (!body) co_return fail(body);
  const auto name = requested_model_name(*body);
  if (!name) co_return fail(name);
  const auto model = co_await state.model_cache.find_or_refresh(*name);
  if (!model) co_return fail(ModelNotAvailable);
  co_return co_await offload_if_large(text.size(), [&] {
    return validate_chat_request(std::move(*body), *model, state.limits.max_num_ctx);
  });
}

/// Tells a site that knows about priorities why it has to wait, and that it may send again.
HttpReply image_priority_reply(const E2eReplyContext& context, ImagePriority reason) {
  const GatewayError busy(CapacityBusy);
  const JsonObject body{{"error", reason == ImagePriority::ResourceImageRunning
                                      ? "Der Rechner erzeugt gerade ein Bild."
                                      : "Der Bildbestand muss noch geprüft werden."},
                        {"code", enum_name(busy.code)},
                        {"reason", enum_name(reason)},
                        // NOLINTNEXTLINE(bugprone-unchecked-optional-access): busy says when.
                        {"retry_after", busy.retry_after->count()},
                        {"dispatched", false}};
  // Sealed with the request's own reply context, which is why the caller needs one before it can
  // give this reason.
  HttpReply reply = seal_json_response(context, 429, body);
  add_error_headers(reply, busy);
  return reply;
}

Task<GatewayResult<>> ensure_ollama_reachable(GatewayState& state) {
  // A known good state costs no probe. Any other state is probed for at most two seconds, and
  // success is remembered for later chats.
  if (state.ollama_reachability != OllamaReachability::Up) {
    const auto version = co_await with_timeout(probe_timeout, state.ollama.version());
    // The outer value is empty on a timeout, the inner one when the call itself failed.
    if (!version || !*version) co_return fail(state.mark_ollama_down());
    state.ollama_reachability = OllamaReachability::Up;
  }
  co_return GatewayResult<>();
}

}  // namespace

Task<RouteResult> handle_chat(const SiteRequest& request) {
  GatewayState& state = request.state;
  auto text = co_await read_chat_text(request);
  if (!text) co_return fail(text);
  // Measured before the text is moved away; it later decides about offloading and sizes the
  // rewritten body. For 16000 bytes that gives 16000 + 1000 + 256 = 17256.
  const std::size_t size = text->plaintext.size();
  auto chat = co_await parse_chat(state, std::move(text->plaintext));
  if (!chat) co_return fail(chat);
  // A priority is accepted in a sealed chat only, because the reply that explains a wait has to be
  // sealed too.
  if (chat->priority && !text->reply_context) co_return fail(E2eRequired);

  auto lease =
      co_await state.text_admission.admit(chat->priority.value_or(ChatPriority::Background));
  if (!lease) {
    const auto reason = lease.error().reason;
    const auto& reply_context = text->reply_context;
    if (reason && chat->priority && reply_context) {
      co_return image_priority_reply(*reply_context, *reason);
    }
    co_return fail(CapacityBusy);
  }
  // Unloading the model right after its answer leaves the memory to the picture that is waiting.
  if (chat->priority == ChatPriority::Background && state.guard.image_gate()) {
    chat->body.get_object()["keep_alive"] = 0;
  }
  if (const auto up = co_await ensure_ollama_reachable(state); !up) co_return fail(up);

  // Written again, the request is about as long as it came, with a member or two more.
  auto body = co_await offload_if_large(
      size, [&] { return write_secret_json(chat->body, size + size / 16 + 256); });
  // The job owns all that it needs but the gateway state, so a stream does not depend on this
  // coroutine's locals.
  RelayJob job{state, std::move(chat->model), std::move(body), std::move(text->reply_context),
               std::move(*lease)};
  if (chat->stream) co_return start_stream_relay(std::move(job));
  co_return co_await relay_unary_chat(std::move(job), request.unary_chat);
}

}  // namespace brisal_connector_core
