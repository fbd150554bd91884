#!/usr/bin/env python3
"""Which tests of a build folder need to run again: those whose inputs changed since they passed.

A test's inputs are its command line, working folder and properties, and the content of what they
name: every file named in them or embedded as a path in the test's executable (the programs a test
runs and the data folders compiled into it), the sibling files of the script a test runs, and the
shared data the tests read (the default card, tests/support). A folder of the build tree stands for
what the tests write there, except the build folder itself, which stands for what it installs (the
packaging tests). A test that requires a fixture also depends on the fixture's setup tests.

  changed-tests.py select BUILD CTEST_JSON   writes BUILD/Testing/to-run.txt (for ctest -I)
                                                    and prints how many tests it leaves out
  changed-tests.py record BUILD JUNIT_XML   keeps the tests that passed in that run
"""
import hashlib
import json
import os
import re
import subprocess
import sys
import xml.etree.ElementTree as ElementTree

COMPILED_SUFFIXES = (".cpp", ".h", "CMakeLists.txt")
SCRIPT_SUFFIXES = (".sh", ".mjs", ".js", ".py")
SHARED_FOLDERS = ("card", "tests/support")
# Properties that change how CTest schedules a test, not what it checks.
SCHEDULING_PROPERTIES = {"COST", "RUN_SERIAL", "PROCESSORS", "RESOURCE_LOCK", "BACKTRACE"}


def testing_dir(build):
    path = os.path.join(build, "Testing")
    os.makedirs(path, exist_ok=True)
    return path


def passed_path(build):
    return os.path.join(testing_dir(build), "passed-tests.json")


def current_keys_path(build):
    return os.path.join(testing_dir(build), "current-keys.json")


def load_json(path, default):
    try:
        with open(path, encoding="utf-8") as f:
            return json.load(f)
    except (OSError, ValueError):
        return default


def save_json(path, value):
    temporary = path + ".new"
    with open(temporary, "w", encoding="utf-8") as f:
        json.dump(value, f, indent=0, sort_keys=True)
    os.replace(temporary, path)


class Hasher:
    """File contents by SHA-256, remembered across runs by size and modification time."""

    def __init__(self, build):
        self.cache_path = os.path.join(testing_dir(build), "input-hashes.json")
        self.cache = load_json(self.cache_path, {})
        self.seen = {}

    def file(self, path):
        stat = os.stat(path)
        stamp = f"{stat.st_size}:{stat.st_mtime_ns}"
        cached = self.cache.get(path)
        if cached and cached[0] == stamp:
            self.seen[path] = cached
            return cached[1]
        digest = hashlib.sha256()
        with open(path, "rb") as f:
            for block in iter(lambda: f.read(1 << 20), b""):
                digest.update(block)
        self.seen[path] = [stamp, digest.hexdigest()]
        return digest.hexdigest()

    def files(self, paths):
        digest = hashlib.sha256()
        for path in sorted(paths):
            digest.update(path.encode() + b"\0")
            digest.update(self.file(path).encode() if os.path.isfile(path) else b"-")
        return digest.hexdigest()

    def save(self):
        save_json(self.cache_path, self.seen)


class Inputs:
    def __init__(self, source, build):
        self.source = os.path.realpath(source)
        self.build = os.path.realpath(build)
        self.hasher = Hasher(build)
        self.tracked = self.tracked_files()
        self.memo = {}

    def tracked_files(self):
        listed = subprocess.run(
            ["git", "-C", self.source, "ls-files", "-z", "--cached", "--others",
             "--exclude-standard"], capture_output=True, check=False).stdout
        return sorted(os.path.join(self.source, name)
                      for name in listed.decode().split("\0") if name)

    def tracked_under(self, folder, only_data=False):
        prefix = folder.rstrip("/") + "/"
        return [path for path in self.tracked if path.startswith(prefix) and
                not (only_data and path.endswith(COMPILED_SUFFIXES))]

    def folder(self, folder):
        if folder == self.source:
            return self.hasher.files(self.tracked)
        tracked = self.tracked_under(folder)
        if tracked:
            return self.hasher.files(tracked)
        found = []
        for root, _, names in os.walk(folder):
            found.extend(os.path.join(root, name) for name in names)
        return self.hasher.files(found)

    def installed(self):
        """The build folder as the files its install rules copy."""
        named = set()
        for root, _, names in os.walk(self.build):
            for name in names:
                if name in ("cmake_install.cmake", "CPackConfig.cmake"):
                    with open(os.path.join(root, name), encoding="utf-8", errors="replace") as f:
                        named.update(re.findall(r'"(/[^"$;]+)"', f.read()))
        return self.hasher.files(path for path in named
                                 if path.startswith(self.source) and os.path.isfile(path))

    def path(self, path, embedded=False):
        """The hash of what a path names, or None when it names no input."""
        path = os.path.realpath(path)
        key = (path, embedded)
        if key in self.memo:
            return self.memo[key]
        result = None
        if path == self.build:
            result = self.installed()
        elif os.path.isfile(path):
            result = self.hasher.file(path)
            if not embedded and path.endswith(SCRIPT_SUFFIXES):
                result += self.hasher.files(self.tracked_under(os.path.dirname(path), True))
        elif os.path.isdir(path):
            inside_build = path.startswith(self.build + "/")
            if path == self.source and embedded:
                result = "shared"  # the source folder compiled into every test: its data below
            elif not inside_build:
                result = self.folder(path)
        self.memo[key] = result
        return result

    def embedded_paths(self, executable):
        key = ("embedded", executable)
        if key not in self.memo:
            with open(executable, "rb") as f:
                content = f.read()
            pattern = re.escape(self.source.encode()) + rb"[^\0\s\"']*"
            self.memo[key] = sorted({m.decode(errors="replace").rstrip("/")
                                     for m in re.findall(pattern, content)})
        return self.memo[key]

    def shared(self):
        paths = []
        for folder in SHARED_FOLDERS:
            paths += self.tracked_under(os.path.join(self.source, folder), True)
        return self.hasher.files(paths)


def property_map(test):
    return {p["name"]: p["value"] for p in test.get("properties", [])}


def words(value):
    if isinstance(value, list):
        return [w for item in value for w in words(item)]
    return re.split(r"[=\s:]", str(value)) if isinstance(value, str) else []


def own_key(test, inputs, shared):
    properties = property_map(test)
    directory = properties.get("WORKING_DIRECTORY", inputs.build)
    digest = hashlib.sha256(json.dumps(
        [test.get("command"),
         {k: v for k, v in properties.items() if k not in SCHEDULING_PROPERTIES}],
        sort_keys=True).encode())
    digest.update(shared.encode())
    command = test.get("command") or []
    named = command + words(properties.get("ENVIRONMENT", []))
    for word in named:
        if not word.startswith("/"):
            relative = os.path.join(directory, word)
            if not word or word.startswith("-") or not os.path.exists(relative):
                continue
            word = relative
        hashed = inputs.path(word)
        if hashed:
            digest.update(f"{word}={hashed}\n".encode())
    if command and os.path.isfile(command[0]) and command[0].startswith(inputs.build):
        for embedded in inputs.embedded_paths(command[0]):
            hashed = inputs.path(embedded, embedded=True)
            if hashed:
                digest.update(f"{embedded}={hashed}\n".encode())
    return digest.hexdigest()


def test_keys(tests, inputs):
    shared = inputs.shared()
    keys = {test["name"]: own_key(test, inputs, shared) for test in tests}
    setups = {}
    for test in tests:
        for fixture in property_map(test).get("FIXTURES_SETUP", []):
            setups.setdefault(fixture, []).append(test["name"])
    for test in tests:
        required = property_map(test).get("FIXTURES_REQUIRED", [])
        setup_keys = [keys[s] for f in sorted(required) for s in setups.get(f, [])]
        if setup_keys:
            keys[test["name"]] = hashlib.sha256(
                "".join([keys[test["name"]]] + setup_keys).encode()).hexdigest()
    return keys


def source_of(build):
    """The source folder that the build folder was configured from."""
    with open(os.path.join(build, "CMakeCache.txt"), encoding="utf-8", errors="replace") as f:
        for line in f:
            if line.startswith("CMAKE_HOME_DIRECTORY:"):
                return line.split("=", 1)[1].strip()
    raise SystemExit(f"{build} is not a configured CMake build folder")


def select(build, ctest_json):
    with open(ctest_json, encoding="utf-8") as f:
        tests = json.load(f)["tests"]
    inputs = Inputs(source_of(build), build)
    keys = test_keys(tests, inputs)
    inputs.hasher.save()
    save_json(current_keys_path(build), keys)
    passed = load_json(passed_path(build), {})
    to_run = [number for number, test in enumerate(tests, 1)
              if passed.get(test["name"]) != keys[test["name"]]]
    with open(os.path.join(testing_dir(build), "to-run.txt"), "w", encoding="utf-8") as f:
        # CTest's -I file: start, end and stride, then the test numbers.
        f.write(",".join(["0", "0", "0"] + [str(n) for n in to_run]) + "\n")
    print(f"{len(tests) - len(to_run)} of {len(tests)} tests unchanged since they passed; "
          f"{len(to_run)} to run")
    return 0


def record(build, junit):
    keys = load_json(current_keys_path(build), {})
    passed = {name: key for name, key in load_json(passed_path(build), {}).items()
              if keys.get(name) == key}
    try:
        cases = ElementTree.parse(junit).getroot().iter("testcase")
    except (OSError, ElementTree.ParseError):
        cases = []
    for case in cases:
        name = case.get("name")
        ran = case.get("status") == "run" and case.find("failure") is None and \
            case.find("skipped") is None and case.find("error") is None
        if ran and name in keys:
            passed[name] = keys[name]
        else:
            passed.pop(name, None)
    save_json(passed_path(build), passed)
    return 0


def main(argv):
    if len(argv) == 4 and argv[1] == "select":
        return select(argv[2], argv[3])
    if len(argv) == 4 and argv[1] == "record":
        return record(argv[2], argv[3])
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
