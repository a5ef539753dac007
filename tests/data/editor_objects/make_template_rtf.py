#!/usr/bin/env python3
"""Writes template.rtf: a protocol template with a field of every class and a reproduction
region, in the RTF dialect of the editor kit (object destinations with property blocks as
hexadecimal text). Run it from this folder to make the fixture again."""


def value(v):
    if isinstance(v, bool):
        return b'\x09' if v else b'\x08'
    if isinstance(v, int):
        if -128 <= v <= 127:
            return b'\x02' + v.to_bytes(1, 'little', signed=True)
        return b'\x03' + v.to_bytes(2, 'little', signed=True)
    if isinstance(v, list):
        return b'\x01' + b''.join(value(s) for s in v) + b'\x00'
    data = v.encode('cp1251')
    return b'\x06' + bytes([len(data)]) + data


def props(pairs):
    out = b''
    for name, v in pairs:
        out += bytes([len(name)]) + name.encode('ascii') + value(v)
    return out + b'\x00'


def hexblock(data):
    text = data.hex().upper()
    return ' '.join(text[i:i + 16] for i in range(0, len(text), 16))


def rtf_text(s):
    out = ''
    for ch in s:
        if ch == '\u0013':
            out += '\\mvobjbeg '
        elif ch == '\u0015':
            out += '\\mvobjend '
        elif ord(ch) < 128:
            out += ch
        else:
            out += "\\'%02x" % ch.encode('cp1251')[0]
    return out


def obj(cls, text, pairs):
    return ('{\\mvobj{\\*\\mvclass %s}{\\mvobjtxt %s}{\\*\\mvprops %s}}'
            % (cls, rtf_text(text), hexblock(props(pairs))))


B, E = '\u0013', '\u0015'
judge = obj('TMvEditObject', B + 'пан < Текст >' + E,
            [('Comment', 'Текст'), ('Prefix', 'пан '), ('ID', 0), ('GrName', 'judge'),
             ('MaxLength', 40)])
decision = obj('TMvComboBoxObject', B + '< Список >' + E,
               [('Comment', 'Список'), ('ID', 1), ('GrName', 'decision'),
                ('List.Strings', ['задовольнити', 'відмовити']), ('ListCheck', True)])
date = obj('TMvDateInputObject', B + '< Дата >' + E,
           [('Comment', 'Дата'), ('ID', 2), ('GrName', 'date'), ('ControlDate', False)])
ref = obj('TMvDBGridObject', B + '< Довідник >' + E,
          [('Comment', 'Довідник'), ('ID', 3), ('GrName', 'ref'), ('IsDirectory', True),
           ('ListField', 'NAME'), ('KeyFields', 'ID;KIND')])
time = obj('TMvEditObject', B + '< Текст >' + E,
           [('Comment', 'Текст'), ('ID', 4), ('GrName', 'time'), ('ReproductControl', True)])
note = obj('TMvEditObject', B + '< Текст >' + E,
           [('Comment', 'Текст'), ('ID', 5), ('GrName', 'note'), ('Suffix', '.')])
region = ('{\\mvobj{\\*\\mvclass TMvReproductingObject}{\\mvobjtxt ; ' + time + ' ' + note +
          '}{\\*\\mvprops ' +
          hexblock(props([('Comment', 'Журнал'), ('MinReproducts', 2)])) + '}}')
unknown = obj('TMvNoSuchObject', 'слово', [('Comment', 'x')])

body = [
    rtf_text('Суддя: ') + judge,
    rtf_text('Рішення: ') + decision + rtf_text(', Дата: ') + date,
    rtf_text('Довідник: ') + ref,
    rtf_text('Рядок: ') + region,
    rtf_text('Невідоме: ') + unknown,
]
document = ('{\\rtf1\\ansi\\ansicpg1251\\deff0{\\fonttbl{\\f0\\froman\\fcharset204 '
            'Times New Roman;}}\n' + ''.join('\\pard ' + p + '\\par\n' for p in body) + '}\n')
with open('template.rtf', 'w', encoding='ascii') as f:
    f.write(document)
