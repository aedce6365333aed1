/*
 * Runs an admitted chat against Ollama in one of two ways. The unary path reads the whole answer
 * under one time limit and checks it before it builds a reply, so a failure can still set the HTTP
 * status. The streamed path gives the server a callback; StreamRelay then pulls chunks, turns them
 * into lines through ChatStream and writes these to the site, with keep-alives during the waits.
 * Both move the body out of the job, so a job serves for one chat.
 */
#include "gateway/relay.hpp"

#include <algorithm>
#include <utility>

#include "base/event_loop.hpp"
#include "base/log.hpp"
#include "base/scope_exit.hpp"
#include "base/wait.hpp"
#include "gateway/chat_stream.hpp"
#include "gateway/replies.hpp"

namespace brisal_connector_core {
namespace {

using enum GatewayErrorCode;

// 4 MiB, or 4,194,304 bytes. This bounds the unary answer; the streamed path does not use it.
constexpr std::size_t max_answer_bytes = 4 << 20;

constexpr StreamFailure no_answer_in_time{
    RelayOutcome::Timeout, UpstreamTimeout,
    "Zeitüberschreitung: Ollama hat nicht rechtzeitig geantwortet."};
constexpr StreamFailure no_more_data{RelayOutcome::Timeout, UpstreamTimeout,
                                     "Zeitüberschreitung: Ollama liefert keine weiteren Daten."};
constexpr StreamFailure connection_lost{RelayOutcome::UpstreamError, UpstreamError,
                                        "Die Verbindung zu Ollama brach ab."};

/// Ollama's own text for a refusal is not passed on.
std::optional<GatewayErrorCode> judge_head(GatewayState& state,
                                           const Result<HttpResponseHead, HttpError>& head) {
  // No head at all means that Ollama could not be asked, so the shared state is told and supplies
  // the code.
  if (!head) return state.mark_ollama_down();
  if (head->is_success()) return std::nullopt;
  return head->status == 404 ? ModelNotAvailable : UpstreamError;
}

RouteResult reply_with_answer(std::string_view text, const std::optional<E2eReplyContext>& sealed) {
  auto answer = parse_secret_json(text);
  // Text that parses but is not a final answer counts as incomplete, so a site does not get half
  // an answer with status 200.
  if (!answer || !is_final_answer(*answer)) return fail(IncompleteResponse);
  add_compute_ms(answer->get_object());
  return sealed ? envelope_response(*sealed, 200, *answer) : json_response(*answer);
}

Task<RouteResult> fetch_answer(RelayJob& job) {
  HttpExchange exchange = job.state.ollama.start_chat(std::move(job.body));
  if (const auto error = judge_head(job.state, co_await exchange.head())) co_return fail(*error);
  const auto text = co_await exchange.read_all(max_answer_bytes);
  if (!text) co_return fail(UpstreamError);
  co_return co_await offload_if_large(text->size(),
                                      [&] { return reply_with_answer(*text, job.reply_context); });
}

class StreamRelay {
 public:
  StreamRelay(RelayJob& job, ReplyStream& site) : job_(job), site_(site) {}

  /// A site that leaves cancels the task, and the outcome then stays what it was.
  Task<> run() {
    // Also runs when the task is cancelled, so a stream whose site left is still logged and its
    // lease given back.
    const ScopeExit finished([this] { log_finished(); });
    const RelayOutcome outcome = co_await read_answer();
    // A failure stands whether or not the site hears of it; a success only if it does.
    if (outcome != RelayOutcome::Completed) outcome_ = outcome;
    // Sends the last lines that read_answer left in the output.
    if (co_await send_output()) outcome_ = outcome;
  }

 private:
  /// Leaves the last lines unsent. Leaving it closes the connection, which stops the model.
  Task<RelayOutcome> read_answer() {
    HttpExchange exchange = job_.state.ollama.start_chat(std::move(job_.body));
    const auto head = co_await await_ollama(exchange, &HttpExchange::head);
    if (!head) co_return give_up(no_answer_in_time);
    if (const auto error = judge_head(job_.state, *head)) {
      co_return stream_.end_with(
          {*head ? RelayOutcome::UpstreamError : RelayOutcome::OllamaUnavailable, *error});
    }

    while (const auto chunk = co_await await_ollama(exchange, &HttpExchange::read_some)) {
      if (!*chunk) co_return stream_.end_with(connection_lost);
      // An empty chunk is the end of the body. finish_body judges whether the answer was complete
      // by then.
      if ((*chunk)->empty()) co_return stream_.finish_body();
      if (const auto outcome = stream_.feed_body_chunk(**chunk)) co_return *outcome;
      if (!co_await send_output()) break;

      const Instant sent = now();
      if (sent >= total_deadline_) break;
      // From the first chunk on, the idle limit replaces the one for the first token. With a total
      // of 600 s and an idle limit of 60 s, a chunk sent at 570 s gives 600, not 630.
      deadline_ = std::min(total_deadline_, sent + timings_.idle);
      keep_alive_due_ = sent + timings_.keep_alive;
    }
    co_return give_up(no_more_data);
  }

  /// Sends keep-alives meanwhile. Nothing when Ollama's time is up, or the site takes no more.
  template <class T>
  Task<IfFinished<T>> await_ollama(HttpExchange& exchange, Task<T> (HttpExchange::*step)()) {
    while (true) {
      // Each round starts the step anew after a keep-alive has cut the last one short, so a step
      // must bear being dropped and called again.
      auto result =
          co_await with_deadline(std::min(deadline_, keep_alive_due_), (exchange.*step)());
      // If both times fall together the deadline wins, and no further keep-alive is sent.
      if (result || deadline_ <= keep_alive_due_) co_return result;
      keep_alive_due_ = now() + timings_.keep_alive;
      stream_.add_keep_alive();
      if (!co_await send_output()) co_return std::nullopt;
    }
  }

  Task<bool> send_output() {
    if (!site_stalled_ && !stream_.output().empty()) {
      // Bounded by the total time rather than the idle limit, which is about Ollama. Once a write
      // has run out of time the flag stays set, and nothing more is written to the site.
      site_stalled_ = !co_await with_deadline(total_deadline_, site_.write(stream_.output()));
    }
    stream_.clear_output();
    co_return !site_stalled_;
  }

  // read_answer gets here for a late Ollama and for a stalled site alike; the flag tells them
  // apart. A stalled site gets no last line, as it could not be sent.
  RelayOutcome give_up(const StreamFailure& timeout) {
    return site_stalled_ ? RelayOutcome::ClientClosed : stream_.end_with(timeout);
  }

  void log_finished() {
    job_.lease.reset();
    log_info("gateway", "stream finished",
             {{"route", "chat"},
              {"stream", true},
              {"e2e", job_.reply_context.has_value()},
              {"outcome", enum_name(outcome_)},
              {"model", job_.model},
              {"duration_ms", milliseconds_since(start_)}});
  }

  RelayJob& job_;
  ReplyStream& site_;
  // The initialisers below build on one another in the order of declaration: timings_ needs job_,
  // and the deadlines need timings_ and start_.
  const RelayTimings& timings_ = job_.state.timings;
  const Instant start_ = now();
  const Instant total_deadline_ = start_ + timings_.total;
  Instant deadline_ = std::min(total_deadline_, start_ + timings_.first_token);
  Instant keep_alive_due_ = start_ + timings_.keep_alive;
  ChatStream stream_{job_.reply_context};
  bool site_stalled_ = false;
  // Stands until run() sets another, so a cancelled task is logged as closed by the client.
  RelayOutcome outcome_ = RelayOutcome::ClientClosed;
};

// Takes the job by value, so that this frame owns what StreamRelay only refers to.
Task<> relay_chat(RelayJob job, ReplyStream& site) { co_await StreamRelay(job, site).run(); }

}  // namespace

Task<RouteResult> relay_unary_chat(RelayJob job, std::optional<UnaryChatFields>& fields) {
  const Instant start = now();
  // The result has two layers: the outer is empty when the time ran out, the inner holds the reply
  // or the error of fetch_answer.
  auto reply = co_await with_timeout(job.state.timings.total, fetch_answer(job));
  fields.emplace(UnaryChatFields{.e2e = job.reply_context.has_value(),
                                 .ok = reply && reply->has_value(),
                                 .model = std::move(job.model),
                                 .upstream_ms = milliseconds_since(start)});
  if (!reply) co_return fail(UpstreamTimeout);
  co_return std::move(*reply);
}

HttpReply start_stream_relay(RelayJob job) {
  HttpReply reply = stream_response(job.reply_context.has_value());
  // The callback moves its job away, so it can be run once.
  reply.stream = [job = std::move(job)](ReplyStream& site) mutable {
    return relay_chat(std::move(job), site);
  };
  return reply;
}

}  // namespace brisal_connector_core
