#pragma once
// Internal to the workshop rules: what one action works on, shared by the action files.

#include <cstdint>
#include <string>

#include "model/rng.h"
#include "model/rule_content.h"

namespace vaq::model::workshop::steps {

struct Action {
  const RuleContent& content;
  const Json& cfg;   // the workshop settings, already checked
  Json& state;       // the copy being changed
  Json& w;           // its workshop
  const Json& args;
  std::int64_t now;
  Rng& rng;
};

// Each returns the refusal, or the empty text after changing the copy.
std::string craft(Action& a);
std::string rent(Action& a);
std::string upgrade(Action& a);
std::string speedup(Action& a);
std::string claim(Action& a);
std::string cancel(Action& a);

// The last job whose id equals `id`, or nothing.
Json* find_job(Json& w, const std::string& id);
// Returns a job's materials and fee to the state and removes the job.
void give_back(Json& state, Json& w, std::size_t index);
// The job id an action names: `id`, or else `job_id`, as text.
std::string job_id_of(const Json& args);

}  // namespace vaq::model::workshop::steps
