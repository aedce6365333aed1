// An image store over a journal that the test arranges, with a scripted ComfyUI behind it.
#pragma once

#include "base/event_loop.hpp"
#include "guard/machine_guard.hpp"
#include "guard/text_admission.hpp"
#include "image_jobs/store.hpp"
#include "sample_records.hpp"
#include "support/manual_clock.hpp"
#include "support/scripted_server.hpp"
#include "support/temp_folder.hpp"

namespace brisal_connector_core {

class StoreFixture : public testing::Test {
 protected:
  /// Where a record names the sample's back end, it is given that of the store.
  ImageResult<ImageStore> open_store(Snapshot snapshot) {
    for (auto& [id, job] : snapshot.jobs) {
      if (job.endpoint == sample_digest) job.endpoint = backend.endpoint_digest();
    }
    for (auto& [key, grant] : snapshot.grants) {
      if (grant.endpoint == sample_digest) grant.endpoint = backend.endpoint_digest();
    }
    put_file(journal_dir / "journal.json", serialize_snapshot(snapshot));
    auto journal = recover_image_store(journal_dir, AutomaticRecovery{}, "connector").value();
    return loop.run(ImageStore::build(std::move(journal), backend, workflow, guard));
  }

  /// What a restart would find.
  Snapshot on_disk() const { return load_snapshot(journal_dir).value().value(); }

  TextLease running_chat() { return loop.run(chats.admit(ChatPriority::Background)).value(); }

  EventLoop loop;
  TempFolder folder;
  Path journal_dir = folder / "journal";
  ManualClock clock{sample_now};
  MachineGuard guard{clock};
  TextAdmission chats{guard, {}};
  ScriptedServer comfy;
  ComfyClient backend = setup_backend_client(comfy.origin()).value();
  ImageWorkflow workflow = sample_workflow;
};

}  // namespace brisal_connector_core
