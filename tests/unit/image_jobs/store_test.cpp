/*
 * Drives the image store through its calls and checks four things against one another: the answer,
 * the journal on disk, the guard's counts and the result folders. A test arranges records, opens a
 * store over them and runs each request to its end on the fixture's loop. The store has to be open
 * before a request is made, since the helpers dereference it unchecked. Time is an argument of the
 * requests, so a test reaches an expiry by naming a later second, without waiting.
 */
#include <gmock/gmock.h>

#include <filesystem>
#include <limits>

#include "base/crypto.hpp"
#include "image_jobs/store_slot.hpp"
#include "store_fixture.hpp"

namespace brisal_connector_core {
namespace {

namespace fs = std::filesystem;
using enum JobState;
using testing::ElementsAre;
using testing::Field;
using testing::IsEmpty;
using testing::Key;
using testing::Pair;
using testing::UnorderedElementsAre;

class Store : public StoreFixture {
 protected:
  // The default grant is what lets a test submit for `sample_binding`; with an empty list each
  // submission would be refused.
  void open(const std::vector<Job>& jobs = {},
            const std::vector<ImageGrant>& grants = {sample_grant()}) {
    store.emplace(open_store(snapshot_of(jobs, grants)).value());
  }

  // The submission is made at `sample_now`, so the default of 60, the shortest life accepted, ends
  // at `sample_now + 60`. A second call with the same key and binding counts as a repeat.
  ImageResult<Job> submit(std::string key, TextToImageSpec spec = sample_spec,
                          std::uint64_t ttl = 60, const Binding& binding = sample_binding) {
    return loop.run(store->submit_job(binding, std::move(key), std::move(spec), sample_now, ttl));
  }

  // Gives the number of jobs removed. A job is over at the very second it expires, so `sample_now
  // + 3600` already takes a finished sample job.
  ImageResult<std::uint64_t> sweep(UnixSeconds now) {
    return loop.run(store->sweep_image_journal(now));
  }

  // Returns the job's folder, not the picture, so that a test can add to it or see whether all of
  // it has gone.
  Path put_result(const Job& job) {
    const Path dir = journal_dir / "results" / job.id;
    put_file(dir / "output.png", "picture");
    return dir;
  }

  // `Unknown`, yet known to run no longer: it takes no place in the guard, and revoking its grant
  // leaves it as it is.
  static Job ended_job() {
    Job job = sample_job(Unknown);
    job.execution_ended = true;
    return job;
  }

  // Empty until `open()`. As a member of the derived class it is destroyed before the fixture's
  // loop, guard and back end, which it was built with.
  std::optional<ImageStore> store;
};

TEST_F(Store, OpensOnlyWhereTheGuardAgreesWithItsJobs) {
  const Snapshot busy = snapshot_of({sample_job(Running), sample_job(Queued), ended_job()});
  {
    // The chat holds the machine only to the end of this block; if it lasted longer, the next
    // opening would be refused too.
    const TextLease chat = running_chat();
    EXPECT_EQ(code_of(open_store(busy)), "image_capacity_busy");
  }
  guard.note_check_start();
  EXPECT_EQ(code_of(open_store(busy)), "ok");
  // Of the three jobs, the running one is active and the queued one queued; the ended one counts
  // as neither.
  EXPECT_EQ(guard.snapshot().image, (WorkLoad{.active = 1, .queued = 1}));
  EXPECT_EQ(guard.snapshot().image_check, ImageCheckState::Ready);

  // The guard still counts the two jobs from the opening before, and an empty journal does not
  // match them.
  EXPECT_EQ(code_of(open_store({})), "image_capacity_busy");
  // A refused opening must give up its hold on the journal folder as well.
  EXPECT_FALSE(fs::exists(journal_dir / ".owner"));
}

TEST_F(Store, HonoursOnlyAGrantThatLastsAndFitsItsWorkflowAndBackEnd) {
  std::vector<ImageGrant> grants;
  // The grants differ in their revision, so each has a binding of its own. The first stays valid
  // and each of the others is spoilt in one respect.
  for (std::uint64_t n = 1; n <= 5; ++n) grants.push_back(sample_grant({"c", "s", "p", "g", n}));
  grants[1].active = false;
  // A grant that ends at this very second is over already.
  grants[2].expires_at = sample_now;
  grants[3].workflow = std::string(64, 'e');
  // Not `sample_digest`, so `open_store()` leaves it alone instead of putting in the digest of the
  // store's back end.
  grants[4].endpoint = std::string(64, 'e');
  open({}, grants);

  for (const ImageGrant& grant : grants) {
    EXPECT_EQ(code_of(submit("key", sample_spec, 60, grant.binding)),
              grant == grants[0] ? "ok" : "image_job_unavailable");
  }
  // Without a product, the grants of the whole site are asked for.
  const auto listed = [&](std::string_view site, std::optional<std::string_view> product) {
    return loop.run(store->list_active_grants("c", site, product, sample_now)).value();
  };
  EXPECT_THAT(listed("s", std::nullopt), ElementsAre(Field(&ConfirmedGrant::grant_revision, 1)));
  EXPECT_THAT(listed("s", "another"), IsEmpty());
  EXPECT_THAT(listed("another", "p"), IsEmpty());
}

TEST_F(Store, MakesOneJobOfARepeatedRequest) {
  open({}, {sample_grant(), sample_grant(other_binding)});
  const Job job = submit("key").value();
  EXPECT_EQ(job.expires_at, sample_now + 60);
  // The longer life asked for the second time changes nothing: the first job comes back with its
  // own expiry.
  EXPECT_EQ(submit("key", sample_spec, 86'400), job);
  EXPECT_THAT(on_disk().jobs, ElementsAre(Pair(job.id, job)));
  EXPECT_EQ(guard.snapshot().image.queued, 1);

  TextToImageSpec spec = sample_spec;
  spec.seed = 8;
  EXPECT_EQ(code_of(submit("key", spec)), "image_job_conflict");
  // A key belongs to its binding, so the changed request that conflicted above is a new job here.
  EXPECT_NE(submit("key", spec, 60, other_binding).value().id, job.id);

  spec.width = 80;
  // The lives of 59 and 86'401 seconds lie one outside each end of the accepted range.
  for (const auto& refused : {submit("odd-size", spec), submit("a.b"), submit(""),
                              submit("k", sample_spec, 59), submit("k", sample_spec, 86'401)}) {
    EXPECT_EQ(code_of(refused), "image_input_invalid");
  }
}

TEST_F(Store, RefusesAChangeMadeToAStaleCopy) {
  open();
  const Job job = submit("key").value();
  // The cancellation raises the revision from 0 to 1, while `job` still carries 0. Accepting the
  // old copy would bring a cancelled job back to the queue.
  EXPECT_EQ(loop.run(store->request_job_cancel(job)).value().revision, 1);
  EXPECT_EQ(code_of(loop.run(store->update_job(job))), "image_job_conflict");
  EXPECT_EQ(on_disk().jobs.at(job.id).state, Cancelled);
}

TEST_F(Store, RefusesThe257thJobButStillKnowsTheOthers) {
  std::vector<Job> jobs;
  for (int n = 0; n < 255; ++n) jobs.push_back(sample_job(Queued));
  open(jobs);
  EXPECT_EQ(code_of(submit("last")), "ok");
  EXPECT_EQ(code_of(submit("one-more")), "image_journal_invalid");
  // A repeat adds no job, so it has to be answered even when all 256 places are taken.
  EXPECT_EQ(code_of(submit("last")), "ok");
}

TEST_F(Store, StaysOpenWhenLongPromptsHaveFilledTheJournal) {
  TextToImageSpec spec = sample_spec;
  // The longest prompt, at four bytes a character: 61 of them fit, but leave no room for updates.
  spec.prompt.clear();
  // Each prompt takes 32'000 × 4 = 128'000 bytes, so the 60 jobs hold 7'680'000 bytes of prompts.
  for (int n = 0; n < 32'000; ++n) spec.prompt += "🌅";
  std::vector<Job> jobs;
  for (int n = 0; n < 60; ++n) jobs.emplace_back(sample_job(Queued)).spec = spec;
  open(jobs);
  EXPECT_EQ(code_of(submit("long", spec)), "image_journal_invalid");

  EXPECT_EQ(code_of(submit("short")), "ok");
  // All 61 jobs are over by now: the 60 long ones at this second, the short one since `sample_now
  // + 60`. Sweeping must work on a nearly full journal, or nothing could make room again.
  EXPECT_EQ(sweep(sample_now + 3600), 61);
  EXPECT_EQ(code_of(submit("long", spec)), "ok");
}

TEST_F(Store, RevokingStopsTheBindingsJobsAndDeletesTheirPictures) {
  // Each job stands beside the state expected after `sample_binding` is revoked. Only the last
  // belongs to the other binding.
  const std::vector<std::pair<Job, JobState>> cases{{sample_job(Queued), Cancelled},
                                                    {sample_job(Running), CancelRequested},
                                                    {sample_job(Unknown), CancelRequested},
                                                    {sample_job(Ready), Ready},
                                                    {ended_job(), Unknown},
                                                    {sample_job(Queued, other_binding), Queued}};
  std::vector<Job> jobs{sample_job(Ready, other_binding)};
  for (const auto& [job, state] : cases) jobs.push_back(job);
  open(jobs);
  const Path own_result = put_result(cases[3].first);
  const Path other_result = put_result(jobs[0]);

  // The other binding has a job but no grant, so there is nothing to revoke.
  EXPECT_EQ(code_of(loop.run(store->revoke_grant(other_binding))), "image_job_unavailable");
  ASSERT_TRUE(loop.run(store->revoke_grant(sample_binding)));
  const Snapshot after = on_disk();
  for (const auto& [job, state] : cases) {
    EXPECT_EQ(after.jobs.at(job.id).state, state) << encode_json(job);
    // Only a job whose state changed is given a new revision.
    EXPECT_EQ(after.jobs.at(job.id).revision, state == job.state ? 0 : 1);
  }
  EXPECT_EQ(code_of(submit("key")), "image_job_unavailable");
  // The revoked binding's queued job has left the guard's count; the one left is the other
  // binding's.
  EXPECT_EQ(guard.snapshot().image.queued, 1);
  EXPECT_FALSE(fs::exists(own_result));
  EXPECT_TRUE(fs::exists(other_result));
}

TEST_F(Store, SweepsWhatIsOverAndRemembersItsKeyWhileTheGrantLasts) {
  const Job expired = sample_job(Ready);
  const Job running = sample_job(Running);
  Job young = sample_job(Queued);
  young.expires_at += 1;
  Job revoked = sample_job(Ready, other_binding);
  // Not expired at the sweep below, but its grant is revoked, so it goes at once. `young`, with
  // the same expiry and a live grant, stays.
  revoked.expires_at += 1;
  ImageGrant revoked_grant = sample_grant(other_binding);
  revoked_grant.active = false;
  open({expired, running, young, revoked}, {sample_grant(), revoked_grant});
  const Path result = put_result(expired);
  put_file(journal_dir / "results" / ".tmp-image-abc123" / "output.png", "half");

  // A file that the store does not know makes the sweep fail before any job leaves the journal, so
  // two are still removable.
  put_file(result / "notes.txt", "not the store's");
  EXPECT_EQ(code_of(sweep(expired.expires_at)), "image_journal_invalid");
  EXPECT_EQ(loop.run(store->count_removable_jobs(expired.expires_at)), 2);
  fs::remove(result / "notes.txt");

  EXPECT_EQ(sweep(expired.expires_at), 2);
  EXPECT_THAT(on_disk().jobs, UnorderedElementsAre(Key(running.id), Key(young.id)));
  // The revoked grant goes with its last job.
  EXPECT_THAT(on_disk().grants, ElementsAre(Key(binding_key(sample_binding))));
  EXPECT_TRUE(fs::is_empty(journal_dir / "results"));
  EXPECT_EQ(sweep(expired.expires_at), 0);
  // The tombstone keeps the key from starting a second job after the first was swept.
  EXPECT_EQ(code_of(submit(expired.key)), "image_job_expired");

  // Only `young` is removed: `running` is long past its expiry, but a job that may still be at
  // work is kept. The tombstones go because the grant that could repeat their keys has ended.
  EXPECT_EQ(sweep(sample_grant().expires_at), 1);
  EXPECT_THAT(on_disk().tombstones, IsEmpty());
  EXPECT_EQ(on_disk().grants.size(), 1) << "the running job still needs its grant";
}

TEST_F(Store, ForgetsTheTombstonesOfARevokedGrantThatHadNoEnd) {
  ImageGrant endless = sample_grant(other_binding);
  endless.expires_at = std::numeric_limits<UnixSeconds>::max();
  const Job job = sample_job(Failed);
  Snapshot full = snapshot_of({job}, {sample_grant(), endless});
  // These fill the tombstones, and with the endless expiry no passing of time would clear them.
  // The sweep then has no room to remember the failed job's key, and removes nothing.
  for (int n = 0; n < 4096; ++n)
    full.tombstones[sha256_hex(std::to_string(n))] = endless.expires_at;
  store.emplace(open_store(full).value());
  EXPECT_EQ(code_of(sweep(job.expires_at)), "image_journal_invalid");

  ASSERT_TRUE(loop.run(store->revoke_grant(other_binding)));
  // Revoking makes the 4096 tombstones disposable, and the same sweep now succeeds, leaving only
  // the key of the job it removed.
  EXPECT_EQ(sweep(job.expires_at), 1);
  EXPECT_THAT(on_disk().tombstones, ElementsAre(Key(job_identity_key(job.binding, job.key))));
}

TEST_F(Store, IsPublishedOnceAndClosedForGood) {
  ImageStoreSlot slot;
  ASSERT_TRUE(slot.publish(open_store({}).value()));
  // The second store gets a folder of its own, so that the slot is what refuses it and not the
  // first store's hold on the journal.
  const Path first = std::exchange(journal_dir, folder / "second");
  EXPECT_EQ(code_of(slot.publish(open_store({}).value())), "image_capacity_busy");
  EXPECT_FALSE(fs::exists(journal_dir / ".owner"));

  loop.run(slot.close());
  // The slot still hands out the store after closing, but the store answers no more requests.
  EXPECT_EQ(code_of(loop.run(slot.try_lock().value()->journal_digest())), "image_journal_invalid");
  EXPECT_FALSE(recover_image_store(first, AutomaticRecovery{}, "connector").value().reopened());

  ImageStoreSlot stopped;
  // Closing an empty slot counts too: a store that is ready only afterwards is turned away.
  loop.run(stopped.close());
  EXPECT_EQ(code_of(stopped.publish(open_store({}).value())), "image_job_unavailable");
}

}  // namespace
}  // namespace brisal_connector_core
