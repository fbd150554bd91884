#!/usr/bin/env python3
"""The page's Asyncify only-list (programs/web/asyncify_only_list.py) on small modules written as
text and assembled by binaryen's wasm-as: which functions it finds can wait, and the list as
binaryen reads it back. Exit code 77 (skipped) without wasm-as and wasm-dis.

  asyncify_only_list_test.py programs/web/asyncify_only_list.py
"""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else
                                                   'programs/web/asyncify_only_list.py')))
import asyncify_only_list as only_list  # noqa: E402

# The module's JavaScript as emcc writes it at -O3: minified import fields, the functions kept.
GLUE = ('function __asyncjs__wait_frame(){return Asyncify.handleAsync(async()=>{await f()})}'
        'function _emscripten_sleep(ms){Asyncify.handleSleep(w=>setTimeout(w,ms))}'
        'function _now(){return performance.now()}'
        'var asmLibraryArg={"a":__asyncjs__wait_frame,"b":_now,"$":_emscripten_sleep,'
        '"c":invoke_vi};')

# own_*: this build's functions; lib_*: a decoder's. The table holds own_frame, own_callback,
# lib_callback and own_destroy, all (i32) -> ().
MODULE = r'''
(module
 (type $i32_=>_none (func (param i32)))
 (import "env" "a" (func $wait_frame))
 (import "env" "b" (func $now (result f64)))
 (import "env" "c" (func $invoke_vi (param i32 i32)))
 (table 5 5 funcref)
 (elem (i32.const 1) $own_frame $own_callback $lib_callback $own_destroy)
 (func $main (call $own_loop))
 (func $own_loop (call $own_present (i32.const 0)))
 (func $own_present (param i32)
  (call_indirect (type $i32_=>_none) (local.get 0) (i32.const 1)))
 (func $own_frame (param i32) (call $wait_frame))
 (func $own_callback (param i32) (drop (call $now)))
 (func $lib_callback (param i32) (nop))
 (func $own_destroy (param i32) (nop))
 (func $lib_run (param i32)
  (call_indirect (type $i32_=>_none) (local.get 0) (local.get 0)))
 (func $own_guarded (call $invoke_vi (i32.const 4) (i32.const 0)))
 (func $own_guarded_waits (call $invoke_vi (i32.const 1) (i32.const 0)))
 (func $own_guarded_computed (param i32) (call $invoke_vi (local.get 0) (i32.const 0)))
 (func $lib_decode (call $lib_run (i32.const 3)))
 (func $idle (call $now_then_wait))
 (func $now_then_wait (drop (call $now)) (call $sleep_import_user))
 (func $sleep_import_user (call $sleep))
 (import "env" "$" (func $sleep))
)
'''


def assemble(folder, text):
    """The module of TEXT, assembled with its names into FOLDER."""
    source, module = os.path.join(folder, 'm.wat'), os.path.join(folder, 'm.wasm')
    with open(source, 'w', encoding='utf-8') as written:
        written.write(text)
    subprocess.run(['wasm-as', '-g', source, '-o', module], check=True)
    return module


def assembled_graph(text):
    with tempfile.TemporaryDirectory() as folder:
        dis = subprocess.run(['wasm-dis', assemble(folder, text)], check=True,
                             capture_output=True, text=True)
    graph = only_list.CallGraph()
    graph.read(dis.stdout.splitlines(keepends=True))
    return graph


class WaitingFunctions(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.graph = assembled_graph(MODULE)
        cls.waits = cls.graph.waits(only_list.waiting_imports(GLUE))
        cls.waiting = set(cls.graph.waiting(cls.waits, lambda name: name.startswith('own_')))

    def test_the_imports_that_hand_over_to_asyncify_wait(self):
        self.assertEqual(only_list.waiting_imports(GLUE), {'a', '$'})
        self.assertEqual(set(self.waits), {'wait_frame', 'sleep'})

    def test_which_functions_can_be_on_the_stack_of_a_wait(self):
        cases = [
            ('own_frame', True, 'calls an import that waits'),
            ('own_present', True, 'its indirect call can reach own_frame'),
            ('own_loop', True, 'calls own_present'),
            ('main', True, 'calls own_loop'),
            ('now_then_wait', True, 'calls a function that sleeps'),
            ('idle', True, 'through two direct calls'),
            ('own_guarded_waits', True, 'invokes own_frame, a constant callee'),
            ('own_guarded_computed', True, 'invokes a computed callee of a waiting signature'),
            ('own_guarded', False, 'invokes own_destroy, which never waits'),
            ('own_callback', False, 'calls an import that does not wait'),
            ('lib_run', False, "a decoder's indirect call does not call back into a wait"),
            ('lib_decode', False, 'calls lib_run only'),
            ('lib_callback', False, 'never waits'),
        ]
        for name, waits, why in cases:
            with self.subTest(name=name, why=why):
                self.assertEqual(name in self.waiting, waits)

    def test_imports_are_not_listed(self):
        self.assertFalse(self.waiting & {'wait_frame', 'sleep', 'now', 'invoke_vi'})


class OwnCode(unittest.TestCase):
    def test_whose_indirect_calls_can_wait(self):
        own = {'Scene::Draw()', 'std::__2::vector<int>::clear()',
               'std::__2::__function::__func<F>::x()',
               'decltype(auto) std::__2::__variant_detail::__dispatch<V>(V&&)'}
        calls_back = only_list.own_calls_back(own)
        cases = [
            (r'Scene::Draw\28\29', True, "this build's function"),
            (r'Scene::Draw\28\29.1', True, "the linker's second function of that name"),
            (r'byn-split-outlined-A$Scene::Draw\28\29', True, "binaryen's piece of it"),
            (r'std::__2::vector<int>::clear\28\29', False,
             "the C++ library's, shared with the decoders"),
            (r'std::__2::__function::__func<F>::x\28\29', True, 'std::function calls back'),
            (r'decltype\28auto\29\20std::__2::__variant_detail::__dispatch<V>\28V&&\29', True,
             'std::visit calls back'),
            ('png_read_row', False, "a decoder's"),
            ('dynCall_vii', True, "JavaScript's call into the table"),
        ]
        for name, counts, why in cases:
            with self.subTest(name=name, why=why):
                self.assertEqual(calls_back(name), counts)


class ListItems(unittest.TestCase):
    def test_names_as_binaryen_reads_them_back(self):
        cases = [
            ('plain', 'plain'),
            (r'f<int\2c\20int>\28a\2c\20b\29', 'f<int, int>(a, b)'),
            (r'bool\20operator<\28A\20const&\2c\20A\20const&\29',
             'bool operator*(A const&, A const&)'),
            (r'Box::operator->\28\29', 'Box::operator-*()'),
        ]
        for escaped, item in cases:
            with self.subTest(escaped=escaped):
                self.assertEqual(only_list.list_item(escaped), item)

    def test_a_list_with_unbalanced_names_is_read_by_binaryen(self):
        # binaryen splits the list at commas outside brackets: each name must come back whole.
        graph_text = MODULE.replace('$own_loop', r'$bool\20operator<\28A\2c\20B\29')
        names = ['main', r'bool\20operator<\28A\2c\20B\29', 'own_present', 'own_frame']
        with tempfile.TemporaryDirectory() as folder:
            module = assemble(folder, graph_text)
            listed = os.path.join(folder, 'list')
            with open(listed, 'w', encoding='utf-8') as written:
                written.write(','.join(only_list.list_item(name) for name in names))
            run = subprocess.run(
                ['wasm-opt', module, '--asyncify', '--pass-arg=asyncify-imports@env.a',
                 f'--pass-arg=asyncify-onlylist@@{listed}', '-o', os.devnull],
                capture_output=True, text=True, check=False)
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertNotIn('non-existing', run.stderr)
        self.assertNotIn('non-matching', run.stderr)

if __name__ == '__main__':
    if not (shutil.which('wasm-as') and shutil.which('wasm-dis') and shutil.which('wasm-opt')):
        print('asyncify_only_list_test: skipped, no wasm-as, wasm-dis and wasm-opt (binaryen)')
        sys.exit(77)
    unittest.main(argv=sys.argv[:1])
