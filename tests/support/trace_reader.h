// Reads the platform's trace back: one flat JSON object per line, whose values are integers,
// strings, booleans or arrays of integers (rectangles). Tests pick events by name and fields.
#pragma once

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace nl::test {

struct TraceEvent {
  std::string name;                           // the "event" field
  std::map<std::string, std::string> fields;  // strings unescaped, other values as written

  bool Has(const std::string& key) const { return fields.count(key) != 0; }
  std::string Str(const std::string& key) const;
  std::int64_t Int(const std::string& key) const;  // integer values (fails the test otherwise)
  std::vector<std::int64_t> Ints(const std::string& key) const;  // an array such as a rectangle
};

// Parses every line written so far to `file` (a tmpfile that the trace writes to).
std::vector<TraceEvent> ReadTrace(std::FILE* file);

// The events of one name, in order.
std::vector<TraceEvent> EventsNamed(const std::vector<TraceEvent>& events, const std::string& name);

}  // namespace nl::test
