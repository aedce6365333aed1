// The parts of Ollama's replies that the connector reads.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/record.hpp"

namespace brisal_connector_core {

struct VersionResponse {
  std::string version;
};
BOOST_DESCRIBE_STRUCT(VersionResponse, (), (version))

struct ModelDetails {
  std::string family;
  std::string parameter_size;
  std::string quantization_level;
  static constexpr RecordRules rules{.defaulted = "*"};
};
BOOST_DESCRIBE_STRUCT(ModelDetails, (), (family, parameter_size, quantization_level))

struct TagModel {
  std::string name;
  std::uint64_t size = 0;
  ModelDetails details;
  // The name is not in this list, as it identifies the model in the later show request.
  static constexpr RecordRules rules{.defaulted = "size details"};
};
BOOST_DESCRIBE_STRUCT(TagModel, (), (name, size, details))

struct TagsResponse {
  std::vector<TagModel> models;
  static constexpr RecordRules rules{.defaulted = "*"};
};
BOOST_DESCRIBE_STRUCT(TagsResponse, (), (models))

struct ShowResponse {
  ModelDetails details;
  JsonObject model_info;
  std::vector<std::string> capabilities;
  // With every member defaulted, a sparse show reply can still yield a usable summary.
  static constexpr RecordRules rules{.defaulted = "*"};
};
BOOST_DESCRIBE_STRUCT(ShowResponse, (), (details, model_info, capabilities))

struct RunningModel {
  std::string name;
};
BOOST_DESCRIBE_STRUCT(RunningModel, (), (name))

struct RunningModelsResponse {
  std::vector<RunningModel> models;
};
BOOST_DESCRIBE_STRUCT(RunningModelsResponse, (), (models))

}  // namespace brisal_connector_core
