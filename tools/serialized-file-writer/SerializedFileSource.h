#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

class Object;
class SerializedFileWriter;
class WriterScriptRuntime;

// Writes the serialized file that the JSON source at inputPath describes (see README.md) to
// outputPath, which is also the file's name in the persistent manager while it is written.
// The object model must be started, with the engine's and the modules' classes registered.
// The persistent manager keeps the externals it was told of for the output's path: writing
// the same path again in one run must name the same externals.
//
// A source that does not parse, names unknown classes or fields, gives a value of the wrong
// kind or out of range, refers to an object that is not there, repeats a path id, makes the
// transforms' fathers a cycle or gives a time manager a fixed time step that is not positive
// is refused: false with one message in error naming the input and where the problem is.
// The output is replaced in one step (or left as it was) and never written over the input.
bool WriteSerializedFileFromSource(const char* inputPath, const char* outputPath,
                                   std::string& error);

// Adds the objects of the JSON source at inputPath (which names no external files) to a file
// that `writer` writes to outputPath beside objects made elsewhere, whose path ids (`taken`)
// the source may not use. The objects are listed in `made`; the caller deletes them while
// `scripts` still runs (it is started here when the source has script objects). The same
// refusals as above, with the input named.
bool AddSourceObjectsToFile(const char* inputPath, const char* outputPath,
                            const std::set<std::int64_t>& taken, SerializedFileWriter& writer,
                            std::vector<Object*>& made, std::optional<WriterScriptRuntime>& scripts,
                            std::string& error);
