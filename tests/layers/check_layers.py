#!/usr/bin/env python3
"""Fails when a source file includes a header of a layer above its own.

The layers, lowest first: dsp/framework (class roots and the model frame), dsp/blocks
(building blocks), dsp/models (the reverbs), plugin (processor, programs, state),
editor (the window). A file may include headers of its own layer and of the layers
below it; the DSP layers below the models also stay free of the JUCE framework, except
the model frame, which broadcasts through it. There are no exceptions upward: the
processor only declares createEditor, the editor's source defines it, so no plug-in
file includes an editor header. A header counts by its file name, whichever quotes
or folder the include writes.
Usage: check_layers.py SOURCE_ROOT
"""
import os
import re
import sys

LAYERS = ['dsp/framework', 'dsp/blocks', 'dsp/models', 'plugin', 'editor']
JUCE_ALLOWED = {'dsp/framework/ModuleModel.h', 'dsp/framework/ReverbModel.h'}
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.M)


def main(root):
    owner = {}
    for layer in LAYERS:
        for name in os.listdir(os.path.join(root, layer)):
            if name.endswith(('.h', '.cpp')):
                owner.setdefault(name, layer)

    faults = []
    for rank, layer in enumerate(LAYERS):
        for name in sorted(os.listdir(os.path.join(root, layer))):
            if not name.endswith(('.h', '.cpp')):
                continue
            path = f'{layer}/{name}'
            with open(os.path.join(root, path), encoding='utf-8') as f:
                text = f.read()
            for kind, header in INCLUDE.findall(text):
                base = os.path.basename(header)
                if base in owner:
                    target = owner[base]
                    if LAYERS.index(target) > rank:
                        faults.append(f'{path} includes {target}/{base}, a layer above its own')
                if kind == '<' and header.startswith('juce_') and LAYERS.index(layer) < 2 and path not in JUCE_ALLOWED:
                    faults.append(f'{path} includes the framework header <{header}>')

    for fault in faults:
        print(fault)
    print(f'{len(faults)} layering fault(s)')
    return 1 if faults else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1]))
