#include <gmock/gmock.h>

#include "image_jobs/service/command.hpp"
#include "sample_records.hpp"

namespace brisal_connector_core {
namespace {

ImageResult<ImageCommand> with_action(std::string_view action) {
  return parse_image_command(R"({"product":"p","grant":"g","grant_revision":0,"action":)" +
                             std::string(action) + "}");
}

std::string spelled_out(const ImageResult<ImageCommand>& command) {
  if (!command) return std::string(code_of(command));
  return std::visit([](const auto& action) { return std::string(action.op) + encode_json(action); },
                    command->action);
}

TEST(ImageCommandReader, TakesEitherFormAndFillsInDefaults) {
  for (const auto& [action, expected] : std::vector<std::pair<std::string_view, std::string_view>>{
           {R"({"op":"discover"})", R"(discover{"version":null})"},
           {R"(["discover"])", R"(discover{"version":null})"},
           {R"({"job_id":" J","op":"view"})", R"(view{"job_id":" J"})"},
           {R"({"op":"start","job_id":"j","machine_guard":null})",
            R"(start{"job_id":"j","machine_guard":null,"rush":false})"},
           {R"(["start","j",1,true])", R"(start{"job_id":"j","machine_guard":1,"rush":true})"},
           {R"({"op":"manifest","job_id":"j"})", R"(manifest{"job_id":"j","timing":false})"},
           {R"(["chunk","j","r",18446744073709551615])",
            R"(chunk{"job_id":"j","revision":"r","offset":18446744073709551615})"}}) {
    EXPECT_EQ(spelled_out(with_action(action)), expected);
  }
  EXPECT_EQ(spelled_out(parse_image_command(R"(["p","g",1,["poll","j"]] )")),
            R"(poll{"job_id":"j"})");
}

TEST(ImageCommandReader, RefusesWhateverElse) {
  for (const std::string_view action :
       {R"("discover")", "{}", "[]", R"({"op":"Discover"})", R"({"op":1})",
        R"({"op":"discover","op":"discover"})", R"({"op":"discover","version":256})",
        R"({"op":"discover","version":1.0})", R"({"op":"view"})", R"(["view","j",1])",
        R"({"op":"view","job_id":"j","rush":false})", R"({"op":"view","job_id":"j","job_id":"j"})",
        R"({"op":"start","job_id":"j","rush":null})", R"(["chunk","j","r",-1])",
        R"(["accept","k","w",["p","",64,64,1,65536],60])",
        R"(["accept","k","w",{"prompt":"p","width":64,"height":64,"seed":1,"steps":1},60])",
        R"(["discover"],"more":1)"}) {
    EXPECT_EQ(spelled_out(with_action(action)), "image_input_invalid") << action;
  }
}

TEST(ImageErrors, TellASiteWhenToTryAgain) {
  using enum ImageErrorCode;
  EXPECT_EQ(write_json(image_error_body(TextFirst)),
            R"({"ok":false,"error":{"code":"resource_text_first","retry_after":5,)"
            R"("category":"capacity_busy","dispatched":false}})");
  EXPECT_EQ(write_json(image_error_body(JobExpired)),
            R"({"ok":false,"error":{"code":"image_job_expired"}})");
  EXPECT_EQ(image_error_parts(TextFirst, "pairing"),
            (ImageCheckDetail{"pairing", "busy", "image_capacity_busy"}));
}

}  // namespace
}  // namespace brisal_connector_core
