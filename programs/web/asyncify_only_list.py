#!/usr/bin/env python3
"""The functions of the page's module that can be on the stack when it waits, for Asyncify's
only-list: the module's other functions are left as they are, smaller and faster.

Reads a link of the module that kept its function names (--profiling-funcs) and its JavaScript,
whose functions for the imports tell which imports wait (EM_ASYNC_JS, emscripten_sleep).
A function can wait when it calls one of them or a function that can wait. An invoke_* (the call
of a function that may throw, through JavaScript) whose callee is a constant calls that function
of the table; an indirect call, or an invoke_* of a computed callee, can reach every function of
the table with its signature, but only when it is made by this build's own code: the libraries
built elsewhere (the decoders, emscripten's C and C++ libraries) never call back into a function
that waits, so their indirect calls do not count. This build's own code is every function that
an object or a static library of BUILD_DIR defines (NM lists them); the functions that the
toolchain writes itself (dynCall_*, binaryen's name$function) count as its own.

Writes the names as emcc passes them on to binaryen: joined by commas, which binaryen splits
again except inside brackets; the angle brackets of a name that holds an unbalanced one
(operator<, operator->) become the wildcard '*', so that the name matches itself and is not
joined to the next.

  asyncify_only_list.py MODULE.wasm MODULE.js BUILD_DIR NM OUT
"""
import collections
import json
import os
import re
import subprocess
import sys

# Letters of an invoke_* import's name: the result, then the parameters.
INVOKE_TYPES = {'v': None, 'i': 'i32', 'j': 'i64', 'f': 'f32', 'd': 'f64'}
INVOKE_NAME = re.compile(r'^(?:legalfunc\$)?invoke_([vijfd]+)$')
# Functions that the toolchain writes for JavaScript's calls into the table.
JAVASCRIPT_ENTRY = re.compile(r'^(?:dynCall_|legalstub\$|legalfunc\$)')
# binaryen's pieces of a function split for inlining, and the linker's suffix of a name met twice.
PIECE_OF = re.compile(r'^(?:byn[^$]*\$)+|\.\d+$')
# The C++ library's templates, instantiated in this build's objects as in the decoders': of them
# only std::function and std::visit call back into the code that uses them through the table.
LIBRARY_NAME = re.compile(r'^(?:\S+ )?std::')
CALLS_BACK_NAME = re.compile(r'^(?:\S+ )?std::__2::(?:__function|__variant_detail)::')


def signature(text):
    """'i32,i32->i32' for the (param ...) and (result ...) of a function or a type."""
    params = ' '.join(re.findall(r'\(param (?:\$\S+ )?([^()]*)\)', text)).split()
    results = ' '.join(re.findall(r'\(result ([^()]*)\)', text)).split()
    return ','.join(params) + '->' + ','.join(results)


def invoke_signature(letters):
    """The signature of the callee of invoke_LETTERS."""
    result = INVOKE_TYPES[letters[0]]
    return ','.join(INVOKE_TYPES[letter] for letter in letters[1:]) + '->' + (result or '')


def readable(name):
    """The name as written in the source: the disassembler writes other characters as \\xx."""
    return re.sub(r'\\([0-9a-f]{2})', lambda hex_code: chr(int(hex_code.group(1), 16)), name)


class CallGraph:
    """Who calls whom in a module, read from wasm-dis's text of it."""

    def __init__(self):
        self.types = {}                                  # type name -> signature
        self.imports = {}                                # function name -> import field
        self.signatures = {}                             # function name -> signature
        self.callers = collections.defaultdict(set)      # callee -> direct callers
        self.indirect = collections.defaultdict(set)     # signature -> callers through the table
        self.invokers = collections.defaultdict(set)     # table index -> invoke_* callers
        self.slots = collections.defaultdict(list)       # function name -> its table indexes

    def read(self, lines):
        current = None
        invoke = None  # the signature of an invoke_* whose first operand, its callee, comes next
        for line in lines:
            if invoke is not None:
                index = re.match(r'\s*\(i32\.const (\d+)\)$', line)
                if index:
                    self.invokers[int(index.group(1))].add(current)
                else:
                    self.indirect[invoke].add(current)
                invoke = None
            if line.startswith(' (type '):
                found = re.match(r' \(type \$(\S+) \(func(.*)\)\)$', line)
                self.types[found.group(1)] = signature(found.group(2))
            elif line.startswith(' (import '):
                found = re.match(r' \(import "[^"]+" "([^"]+)" \(func \$(\S+)(.*)\)\)$', line)
                if found:
                    self.imports[found.group(2)] = found.group(1)
                    self.signatures[found.group(2)] = signature(found.group(3))
            elif line.startswith(' (func '):
                found = re.match(r' \(func \$(\S+)(.*)$', line)
                current = found.group(1)
                self.signatures[current] = signature(found.group(2))
            elif line.startswith(' (elem '):
                first = int(re.match(r' \(elem \(i32\.const (\d+)\)', line).group(1))
                names = re.findall(r' \$([^\s)]+)', line[line.index(')'):])
                for index, name in enumerate(names, start=first):
                    self.slots[name].append(index)
            elif current is not None and '(call' in line:
                for found in re.finditer(r'\(call \$([^\s)]+)(\)?)', line):
                    callee = INVOKE_NAME.search(found.group(1))
                    if callee is None:
                        self.callers[found.group(1)].add(current)
                    elif found.group(2):
                        self.indirect[invoke_signature(callee.group(1))].add(current)
                    else:
                        invoke = invoke_signature(callee.group(1))
                for found in re.finditer(r'\(call_indirect (?:\$\S+ )?\(type \$(\S+)\)', line):
                    self.indirect[self.types[found.group(1)]].add(current)

    def waits(self, fields):
        return [name for name, field in self.imports.items() if field in fields]

    def waiting(self, waits, calls_back):
        """The defined functions that can be on the stack in a call to one of WAITS, where only
        the functions for which CALLS_BACK(name) holds make indirect calls that can wait."""
        reached = set(waits)
        signatures_reached = set()
        pending = list(waits)
        while pending:
            name = pending.pop()
            callers = set(self.callers.get(name, ()))
            for index in self.slots.get(name, ()):
                callers |= self.invokers.get(index, set())
            if name in self.slots and self.signatures[name] not in signatures_reached:
                signatures_reached.add(self.signatures[name])
                callers |= {caller for caller in self.indirect.get(self.signatures[name], ())
                            if calls_back(caller)}
            for caller in callers - reached:
                reached.add(caller)
                pending.append(caller)
        return sorted(name for name in reached if name not in self.imports)


def waiting_imports(glue):
    """The import fields that wait: in the module's JavaScript (asmLibraryArg), those whose
    function hands its work over to Asyncify (EM_ASYNC_JS, emscripten_sleep, ...)."""
    library = re.search(r'var asmLibraryArg\s*=\s*\{([^}]*)\}', glue)
    if not library:
        sys.exit('asyncify_only_list: no asmLibraryArg in the module\'s JavaScript')
    handed_over = set(re.findall(
        r'function ([\w$]+)\([^)]*\)\s*\{\s*(?:return\s+)?Asyncify\.handle(?:Async|Sleep)\(', glue))
    return {field for field, function in re.findall(r'"([^"]+)"\s*:\s*([\w$]+)', library.group(1))
            if function in handed_over}


def own_functions(build_dir, nm):
    """The names that the objects and static libraries under BUILD_DIR define, demangled."""
    inputs = [os.path.join(folder, name) for folder, _, names in os.walk(build_dir)
              for name in names if name.endswith(('.o', '.a'))]
    listed = subprocess.run([nm, '--defined-only', '--demangle', '--format=just-symbols',
                             '--quiet', *inputs], capture_output=True, text=True, check=False)
    return set(listed.stdout.splitlines())


def own_calls_back(own):
    """Whether the function of a (disassembler's) name makes indirect calls that can wait: it is
    this build's own, named in OWN, or the toolchain's entry from JavaScript."""
    def calls_back(name):
        if JAVASCRIPT_ENTRY.search(name):
            return True
        source_name = readable(PIECE_OF.sub('', name))
        return source_name in own and (not LIBRARY_NAME.search(source_name)
                                       or CALLS_BACK_NAME.search(source_name) is not None)
    return calls_back


def list_item(name):
    """NAME as binaryen reads it back from the comma-joined list."""
    name = readable(name)
    if name.count('<') != name.count('>'):
        name = name.replace('<', '*').replace('>', '*')
    return name


def main(wasm, glue_path, build_dir, nm, out):
    with open(glue_path, encoding='utf-8') as glue:
        fields = waiting_imports(glue.read())
    graph = CallGraph()
    with subprocess.Popen(['wasm-dis', wasm], stdout=subprocess.PIPE, text=True) as text:
        graph.read(text.stdout)
    if text.returncode != 0:
        sys.exit(f'asyncify_only_list: wasm-dis could not read {wasm}')
    waits = graph.waits(fields)
    if not waits:
        sys.exit(f'asyncify_only_list: {wasm} calls no import that waits')
    waiting = graph.waiting(waits, own_calls_back(own_functions(build_dir, nm)))
    with open(out, 'w', encoding='utf-8') as listed:
        listed.write(','.join(list_item(name) for name in waiting))


if __name__ == '__main__':
    if len(sys.argv) != 6:
        sys.exit(__doc__)
    main(*sys.argv[1:])
