#!/usr/bin/env python3
"""Writes the four device panel layouts under resources/XML/DeviceXml/.

Every layout has the device class as its root, the profile panel ("DeviceProfileItem") across the
top of the page, a SelectPanel whose DeviceKeyButton children are the on-screen keys ("key_N")
and LEDs (user data "light_M"), and the two tab layouts that pick the function pages
("device_function_switch" holding "device_key_function_switch"), whose first page holds the
lighting panel ("LightControlItem").

The keyboard's logical key index is its LED index, 21 x matrix row + matrix column, so each key
button carries the same number in its name and in its user data.

Usage: scripts/gen_device_layouts.py [output folder]
"""

import math
import os
import sys
from xml.sax.saxutils import quoteattr

HERE = os.path.dirname(os.path.abspath(__file__))
DEFAULT_OUT = os.path.join(HERE, "..", "resources", "XML", "DeviceXml")

UNIT = 23  # pixels per key unit on the keyboard picture
ROW_GAP = 0.25  # between the function row and the rest

# Keyboard rows: (logical key, caption, x in units, width in units[, height in rows]).
KEYBOARD_ROWS = [
    [  # function row
        (0, "Esc", 0, 1), (1, "F1", 2, 1), (2, "F2", 3, 1), (3, "F3", 4, 1), (4, "F4", 5, 1),
        (5, "F5", 6.5, 1), (6, "F6", 7.5, 1), (7, "F7", 8.5, 1), (8, "F8", 9.5, 1),
        (9, "F9", 11, 1), (10, "F10", 12, 1), (11, "F11", 13, 1), (12, "F12", 14, 1),
        (13, "Prt", 15.25, 1), (14, "Scr", 16.25, 1), (15, "Pau", 17.25, 1),
        (17, "|<", 18.5, 1), (18, ">||", 19.5, 1), (19, ">|", 20.5, 1),
    ],
    [  # number row
        (21, "`", 0, 1), (22, "1", 1, 1), (23, "2", 2, 1), (24, "3", 3, 1), (25, "4", 4, 1),
        (26, "5", 5, 1), (27, "6", 6, 1), (28, "7", 7, 1), (29, "8", 8, 1), (30, "9", 9, 1),
        (31, "0", 10, 1), (32, "-", 11, 1), (33, "=", 12, 1), (101, "\u00a5", 13, 1),
        (34, "Bk", 14, 1), (35, "Ins", 15.25, 1), (36, "Hm", 16.25, 1), (37, "PU", 17.25, 1),
        (38, "Nl", 18.5, 1), (39, "/", 19.5, 1), (40, "*", 20.5, 1), (41, "-", 21.5, 1),
    ],
    [  # upper letter row
        (42, "Tab", 0, 1.5), (43, "Q", 1.5, 1), (44, "W", 2.5, 1), (45, "E", 3.5, 1),
        (46, "R", 4.5, 1), (47, "T", 5.5, 1), (48, "Y", 6.5, 1), (49, "U", 7.5, 1),
        (50, "I", 8.5, 1), (51, "O", 9.5, 1), (52, "P", 10.5, 1), (53, "[", 11.5, 1),
        (54, "]", 12.5, 1), (55, "\\", 13.5, 1.5), (56, "Del", 15.25, 1), (57, "End", 16.25, 1),
        (58, "PD", 17.25, 1), (59, "7", 18.5, 1), (60, "8", 19.5, 1), (61, "9", 20.5, 1),
        (119, "+", 21.5, 1, 2),
    ],
    [  # home row
        (63, "Cap", 0, 1.75), (64, "A", 1.75, 1), (65, "S", 2.75, 1), (66, "D", 3.75, 1),
        (67, "F", 4.75, 1), (68, "G", 5.75, 1), (69, "H", 6.75, 1), (70, "J", 7.75, 1),
        (71, "K", 8.75, 1), (72, "L", 9.75, 1), (73, ";", 10.75, 1), (74, "'", 11.75, 1),
        (62, "#", 12.75, 1), (75, "Ent", 13.75, 1.25), (76, "4", 18.5, 1), (77, "5", 19.5, 1),
        (78, "6", 20.5, 1),
    ],
    [  # lower letter row
        (84, "Shf", 0, 1.25), (102, "<>", 1.25, 1), (85, "Z", 2.25, 1), (86, "X", 3.25, 1),
        (87, "C", 4.25, 1), (88, "V", 5.25, 1), (89, "B", 6.25, 1), (90, "N", 7.25, 1),
        (91, "M", 8.25, 1), (92, ",", 9.25, 1), (93, ".", 10.25, 1), (94, "/", 11.25, 1),
        (100, "\\", 12.25, 1), (95, "Shf", 13.25, 1.75), (96, "Up", 16.25, 1),
        (97, "1", 18.5, 1), (98, "2", 19.5, 1), (99, "3", 20.5, 1), (118, "Ent", 21.5, 1, 2),
    ],
    [  # bottom row
        (105, "Ctl", 0, 1), (106, "Win", 1, 1), (107, "Alt", 2, 1), (81, "Hj", 3, 1),
        (80, "Mh", 4, 1), (108, "", 5, 3), (79, "Hk", 8, 1), (83, "Kn", 9, 1),
        (82, "Hg", 10, 1), (109, "Alt", 11, 1), (110, "Fn", 12, 1), (111, "App", 13, 1),
        (112, "Ctl", 14, 1), (113, "Lt", 15.25, 1), (114, "Dn", 16.25, 1),
        (115, "Rt", 17.25, 1), (116, "0", 18.5, 1), (103, ",", 19.5, 1), (117, ".", 20.5, 1),
    ],
]
# The macro keys M1..M5 sit in a column left of the main block, rows 1 to 5.
MACRO_COLUMN = [(120 + i, "M%d" % (i + 1), i + 1) for i in range(5)]
MAIN_OFFSET = 1.25  # units taken by the macro column


def px(units):
    return int(math.floor(units * UNIT + 0.5))


def row_top(row):
    return row + (ROW_GAP if row > 0 else 0)


def key_button(index, caption, left, top, width, height, led=None):
    led = index if led is None else led
    pos = "%d,%d,%d,%d" % (left + 1, top + 1, left + width - 1, top + height - 1)
    return ('<DeviceKeyButton name="key_%d" userdata="light_%d" float="true" pos="%s" text=%s '
            'borderround="3,3"/>' % (index, led, pos, quoteattr(caption)))


def led_button(led, left, top, size):
    pos = "%d,%d,%d,%d" % (left, top, left + size, top + size)
    return ('<DeviceKeyButton name="light_%d" userdata="light_%d" float="true" pos="%s" '
            'borderround="%d,%d"/>' % (led, led, pos, size // 2, size // 2))


def function_switch(indent, system_page=None, key_panel=False, macro_page=False,
                    recoil_page=False, headset_pages=False):
    """The function page tabs: four function pages, the first holding three key function
    pages; `system_page` fills the last one (the settings tab). With `key_panel` the second key
    function page (the key page, function page 2) holds the key assignment panel; `macro_page`
    puts the macro editor ("MacroControlItem") on the second function page (the macro tab), and
    `recoil_page` the recoil panel ("ShootControlItem") on the third (the pointer tab).
    `headset_pages` puts the headset's audio panel on key function page 1 (function page 6), its
    voice changer on key function page 2 (page 7) and its surround page on function page 1
    (page 8)."""
    pad = " " * indent
    lines = [
        pad + '<TabLayout name="device_function_switch">',
        pad + '  <VerticalLayout name="device_function_page_0">',
        pad + '    <TabLayout name="device_key_function_switch">',
    ]
    # Key function page 0 is the lighting page (function page 1) of every device.
    lines.append(pad + '      <VerticalLayout name="device_key_function_page_0">')
    lines.append(pad + '        <LightSetControlUI name="LightControlItem"/>')
    lines.append(pad + '      </VerticalLayout>')
    for k in range(1, 3):
        if headset_pages:
            panel = ('<Voice6533SetControlUI name="Voice6533ControlItem"/>' if k == 1 else
                     '<MagicSetControlUI name="MagicControlItem"/>')
            lines.append(pad + '      <VerticalLayout name="device_key_function_page_%d">' % k)
            lines.append(pad + '        ' + panel)
            lines.append(pad + '      </VerticalLayout>')
            continue
        if k == 1 and key_panel:
            # Shown once a key is clicked.
            lines.append(pad + '      <VerticalLayout name="device_key_function_page_1">')
            lines.append(pad + '        <KeySetControlUI name="KeySetControlItem" visible="false"/>')
            lines.append(pad + '      </VerticalLayout>')
            continue
        lines.append(pad + '      <VerticalLayout name="device_key_function_page_%d"/>' % k)
    lines.append(pad + "    </TabLayout>")
    lines.append(pad + "  </VerticalLayout>")
    if macro_page or headset_pages:
        item = ('<MacroSetControlUI name="MacroControlItem"/>' if macro_page else
                '<VirtualSetControlUI name="VirtualSetControlItem"/>')
        lines.append(pad + '  <VerticalLayout name="device_function_page_1">')
        lines.append(pad + '    ' + item)
        lines.append(pad + '  </VerticalLayout>')
    else:
        lines.append(pad + '  <VerticalLayout name="device_function_page_1"/>')
    if recoil_page:
        lines.append(pad + '  <VerticalLayout name="device_function_page_2">')
        lines.append(pad + '    <ShootKeySetControlUI name="ShootControlItem"/>')
        lines.append(pad + '  </VerticalLayout>')
    else:
        lines.append(pad + '  <VerticalLayout name="device_function_page_2"/>')
    if system_page:
        lines.append(pad + '  <VerticalLayout name="device_function_page_3" childpadding="10">')
        lines += [pad + "    " + l for l in system_page]
        lines.append(pad + "  </VerticalLayout>")
    else:
        lines.append(pad + '  <VerticalLayout name="device_function_page_3"/>')
    lines.append(pad + "</TabLayout>")
    return lines


def profile_panel(indent):
    """The profile panel spans the page above everything else: its rows need the full width."""
    return [" " * indent + '<DeviceProfileUI name="DeviceProfileItem"/>']


def page(root_open, root_close, kind, select_lines, key_panel=False, macro_page=False,
         recoil_page=False, headset_pages=False):
    """A device page whose select panel sits beside the function pages, under the profile panel."""
    lines = header() + [
        root_open,
        '  <VerticalLayout name="%s_device_page" childpadding="8">' % kind,
    ]
    lines += profile_panel(4)
    lines.append('    <HorizontalLayout name="%s_device_body" childpadding="12">' % kind)
    lines += ["      " + l for l in select_lines]
    lines += function_switch(6, key_panel=key_panel, macro_page=macro_page,
                             recoil_page=recoil_page, headset_pages=headset_pages)
    lines += ["    </HorizontalLayout>", "  </VerticalLayout>", root_close]
    return lines


def header():
    return ['<?xml version="1.0" encoding="utf-8"?>',
            "<!-- Generated by scripts/gen_device_layouts.py; edit the script, not this file. -->"]


# The dark theme's option look: grey text on the panel colour, the accent red when selected.
OPTION_STYLE = ('textcolor="#FF9AA1B0" hottextcolor="#FFFFFFFF" selectedtextcolor="#FFFFFFFF" '
                'bkcolor="#FF20242D" hotbkcolor="#FF2A2F3A" selectedbkcolor="#FFE8433A" '
                'borderround="4,4"')
BUTTON_STYLE = ('textcolor="#FFE0E4EC" hottextcolor="#FFFFFFFF" bkcolor="#FF2A2F3A" '
                'hotbkcolor="#FF343A46" borderround="4,4"')
LABEL_STYLE = 'textcolor="#FF7F8799"'


def keyboard_settings_page():
    """The keyboard's settings tab: polling rate, the key flags and the key repeat."""
    def row(name, title, items):
        out = ['<HorizontalLayout name="%s" height="32" childpadding="6" childvalign="vcenter">'
               % name,
               '  <Label width="120" text=%s resourcetext="true" %s/>' % (quoteattr(title),
                                                                        LABEL_STYLE)]
        out += ["  " + i for i in items]
        out += ["  <Control/>", "</HorizontalLayout>"]
        return out

    polling = ['<Option name="polling_rate_option_%d" group="polling_rate_group" width="72" '
               'height="28" text="%s" %s/>' % (n, text, OPTION_STYLE)
               for n, text in enumerate(["1000Hz", "500Hz", "250Hz", "125Hz"])]
    flags = ['<Option name="%s" width="96" height="28" text="%s" resourcetext="true" %s/>' % (name, text, OPTION_STYLE)
             for name, text in [("winlockflag_option", "keyboard_win_lock"),
                                ("wflag_option", "keyboard_wasd_swap"),
                                ("6flag_option", "keyboard_six_key")]]
    rate = ['<Slider name="repeat_rate_slider" width="240" height="16" min="0" max="100" '
            'value="50" bkcolor="#FF20242D" forecolor="#FFE8433A" thumbcolor="#FFE0E4EC" '
            'thumbsize="12,16" borderround="4,4"/>']
    delay = ['<Option name="repeat_delay_check_%d" group="repeat_delay_group" width="64" '
             'height="28" text="%dms" %s/>' % (n, 250 * (n + 1), OPTION_STYLE) for n in range(4)]
    delay.append('<Label name="repeat_delay_time_label1" width="160" %s/>' % LABEL_STYLE)
    test = ['<Edit name="repeat_input_richedit" width="300" height="28" textpadding="8,0,8,0" '
            'textcolor="#FFE0E4EC" bkcolor="#FF20242D" bordersize="1" bordercolor="#FF3A404D" '
            'borderround="4,4"/>',
            '<Button name="reset_repeat_btn" width="64" height="28" text="keyboard_repeat_clear" resourcetext="true" %s/>'
            % BUTTON_STYLE]
    lines = row("keyboard_polling_row", "keyboard_polling_rate", polling)
    lines += row("keyboard_flag_row", "keyboard_key_flags", flags)
    lines += row("keyboard_repeat_rate_row", "keyboard_repeat_rate", rate)
    lines += row("keyboard_repeat_delay_row", "keyboard_repeat_delay", delay)
    lines += row("keyboard_repeat_test_row", "keyboard_repeat_test", test)
    lines += row("keyboard_settings_buttons", "",
                 ['<Button name="default_btn" width="140" height="30" '
                  'text="keyboard_factory_settings" resourcetext="true" %s/>' % BUTTON_STYLE])
    lines.append("<Control/>")
    return lines


def keyboard_layout():
    buttons = []
    for row, keys in enumerate(KEYBOARD_ROWS):
        for key in keys:
            index, caption, x, w = key[:4]
            rows = key[4] if len(key) > 4 else 1
            left = px(MAIN_OFFSET + x)
            top = px(row_top(row))
            width = px(MAIN_OFFSET + x + w) - left
            height = px(row_top(row) + rows) - top
            buttons.append(key_button(index, caption, left, top, width, height))
    for index, caption, row in MACRO_COLUMN:
        top = px(row_top(row))
        buttons.append(key_button(index, caption, 0, top, px(1), px(row_top(row) + 1) - top))
    width = px(MAIN_OFFSET + 22.5)
    height = px(row_top(len(KEYBOARD_ROWS)))
    lines = header() + [
        '<MarovexKeyboardDevice name="keyboard_device">',
        '  <VerticalLayout name="keyboard_device_page" inset="12,12,12,12" childpadding="8">',
    ]
    lines += profile_panel(4)
    lines += [
        '    <HorizontalLayout name="keyboard_device_key_light" height="%d">' % height,
        '      <SelectPanel name="device_key_light" width="%d" height="%d">' % (width, height),
    ]
    lines += ["        " + b for b in buttons]
    lines += ["      </SelectPanel>", "    </HorizontalLayout>"]
    lines += function_switch(4, keyboard_settings_page(), key_panel=True, macro_page=True)
    lines += ["  </VerticalLayout>", "</MarovexKeyboardDevice>"]
    return lines, len(buttons)


def mouse_layout():
    # Keys on the mouse body: (logical button, caption, x, y, width, height).
    keys = [
        (0, "L", 20, 16, 62, 74), (1, "R", 118, 16, 62, 74), (2, "M", 88, 24, 24, 36),
        (5, "+", 88, 66, 24, 20), (6, "-", 88, 90, 24, 20), (7, "DPI", 82, 116, 36, 22),
        (3, "Fw", 20, 104, 22, 36), (4, "Bk", 20, 146, 22, 36), (8, "GM", 82, 146, 36, 22),
        (9, "M8", 20, 188, 22, 30), (10, "Fi", 158, 104, 22, 36),
    ]
    buttons = []
    for index, caption, x, y, w, h in keys:
        buttons.append('<DeviceKeyButton name="key_%d" float="true" pos="%d,%d,%d,%d" text=%s '
                       'borderround="6,6"/>' % (index, x, y, x + w, y + h, quoteattr(caption)))
    # Side strips: LED z on the left and 13 - z on the right at the same height; LED 14 is the
    # logo between the two bottom LEDs 6 and 7.
    size = 12
    for z in range(7):
        y = 30 + 30 * z
        buttons.append(led_button(z, 2, y, size))
        buttons.append(led_button(13 - z, 186, y, size))
    buttons.append(led_button(14, 94, 240, size))
    # The settings area: a page selector above the pages (buttons and lights, resolution
    # stages, system settings).
    options = ['  <Option name="mouse_device_seting_option_%d" group="mouse_settings_pages"'
               ' width="66" height="24" resourcetext="true" text="mouse_settings_page_%d"'
               ' selectedbkcolor="#FF2A2F3A"%s/>' % (n, n, ' selected="true"' if n == 0 else '')
               for n in range(3)]
    select = ['<VerticalLayout name="mouse_select_column" width="200" childpadding="6">',
              '<HorizontalLayout name="mouse_option_layout" height="24">']
    select += options
    select += ['</HorizontalLayout>',
        '<TabLayout name="mouse_device_seting_layout" width="200">',
        '  <SelectPanel name="mouse_device_key_light" width="200" height="280"'
        ' bkcolor="#FF20242D" borderround="90,90">',
    ]
    select += ["    " + b for b in buttons]
    select += ["  </SelectPanel>",
               '  <VerticalLayout name="mouse_device_seting_page_1"/>',
               '  <Include source="XML/CustomControlXML/MouseSystemPage.xml"/>',
               "</TabLayout>",
               "</VerticalLayout>"]
    lines = page('<MarovexMouseDevice name="mouse_device" inset="12,12,12,12">',
                 "</MarovexMouseDevice>", "mouse", select, key_panel=True, macro_page=True,
                 recoil_page=True)
    # The settings tab (function page 3) of the mouse holds its resolution and report rate.
    at = next(i for i, l in enumerate(lines)
              if l.strip() == '<VerticalLayout name="device_function_page_3"/>')
    pad = lines[at][:len(lines[at]) - len(lines[at].lstrip())]
    lines[at:at + 1] = ([pad + '<VerticalLayout name="device_function_page_3">'] +
                        [pad + "  " + l for l in mouse_performance_page()] +
                        [pad + "</VerticalLayout>"])
    return lines, len(buttons)


def mouse_performance_page():
    """The mouse's resolution stages (enable, select, slider, edit, colour) and report rate,
    with the list of what each button does."""
    lines = ['<VerticalLayout name="mouse_dpi_page" childpadding="6">',
             '  <Label height="24" text="keyset_dpi_title" resourcetext="true" %s/>' % LABEL_STYLE]
    for n in range(5):
        # The enable check stays outside the stage's layout, which is disabled with the stage:
        # a disabled layout takes no clicks for its children.
        lines += [
            '  <HorizontalLayout name="DPI_row_%d" height="28" childpadding="6" '
            'childvalign="vcenter">' % n,
            '    <Option name="DPI_enable_check_%d" width="20" height="20" %s/>' % (n, OPTION_STYLE),
            '    <HorizontalLayout name="DPI_layout_%d" childpadding="6" childvalign="vcenter">' % n,
            '      <Option name="DPI_select_check_%d" group="dpi_select_group" width="28" '
            'height="24" text="%d" %s/>' % (n, n + 1, OPTION_STYLE),
            '      <Slider name="DPI_slider_%d" width="220" height="16" min="0" max="100" value="0" '
            'bkcolor="#FF20242D" forecolor="#FFE8433A" thumbcolor="#FFE0E4EC" thumbsize="12,16" '
            'borderround="4,4"/>' % n,
            '      <Edit name="DPI_edit_%d" width="72" height="24" numberonly="true" '
            'textpadding="6,0,6,0" textcolor="#FFE0E4EC" bkcolor="#FF20242D" bordersize="1" '
            'bordercolor="#FF3A404D" borderround="4,4"/>' % n,
            '      <Button name="DPI_color_option_%d" width="24" height="24" bkcolor="#FFFFFFFF" '
            'borderround="4,4"/>' % n,
            '      <Control/>',
            '    </HorizontalLayout>',
            '  </HorizontalLayout>']
    # Report rate options 0..4; the mouse's firmware takes the option number.
    lines += ['  <HorizontalLayout name="mouse_polling_row" height="32" childpadding="6" '
              'childvalign="vcenter">',
              '    <Label width="120" text="keyboard_polling_rate" resourcetext="true" %s/>'
              % LABEL_STYLE]
    lines += ['    <Option name="polling_rate_option_%d" group="mouse_polling_rate_group" '
              'width="64" height="28" text="%s" %s/>' % (n, text, OPTION_STYLE)
              for n, text in enumerate(["125Hz", "250Hz", "500Hz", "1000Hz", "2000Hz"])]
    lines += ['    <Control/>', '  </HorizontalLayout>',
              '  <List name="device_setkeyinfo_list" height="200" visible="false"/>',
              '  <Control/>',
              '</VerticalLayout>']
    return lines


def mousepad_layout():
    # LED 0 is the logo at the top; the pairs (z + 1, 14 - z) face each other down the two long
    # edges, one pair per zone.
    size = 14
    buttons = [led_button(0, 93, 6, size).replace('name="light_0"', 'name="key_0"')]
    for z in range(7):
        y = 36 + 30 * z
        left, right = z + 1, 14 - z
        buttons.append(led_button(left, 8, y, size).replace(
            'name="light_%d"' % left, 'name="key_%d"' % left))
        buttons.append(led_button(right, 178, y, size).replace(
            'name="light_%d"' % right, 'name="key_%d"' % right))
    select = ['<SelectPanel name="mousepad_device_key_light" width="200" height="260"'
              ' bkcolor="#FF20242D" borderround="8,8">']
    select += ["  " + b for b in buttons]
    select += ["</SelectPanel>"]
    lines = page('<MarovexMousePadDevice name="mousepad_device" inset="12,12,12,12">',
                 "</MarovexMousePadDevice>", "mousepad", select)
    return lines, len(buttons)


def headset_layout():
    # Two ear cups: LEDs 0..6 ring the left one, 7..12 the right one.
    size = 14
    buttons = []

    def ring(first, count, cx, cy, radius):
        for i in range(count):
            angle = 2 * math.pi * i / count - math.pi / 2
            x = int(round(cx + radius * math.cos(angle))) - size // 2
            y = int(round(cy + radius * math.sin(angle))) - size // 2
            led = first + i
            buttons.append(led_button(led, x, y, size).replace(
                'name="light_%d"' % led, 'name="key_%d"' % led))

    ring(0, 7, 55, 150, 40)
    ring(7, 6, 165, 150, 40)
    select = ['<SelectPanel name="hs6533_device_key_light" width="220" height="240"'
              ' bkcolor="#FF20242D" borderround="8,8">']
    select += ["  " + b for b in buttons]
    select += ["</SelectPanel>"]
    lines = page('<MarovexHS6533Device name="hs6533_device" inset="12,12,12,12">',
                 "</MarovexHS6533Device>", "hs6533", select, headset_pages=True)
    return lines, len(buttons)


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else DEFAULT_OUT
    os.makedirs(out, exist_ok=True)
    for name, build in (("keyboarddevice.xml", keyboard_layout),
                        ("mousedevice.xml", mouse_layout),
                        ("mousepaddevice.xml", mousepad_layout),
                        ("hs6533device.xml", headset_layout)):
        lines, count = build()
        with open(os.path.join(out, name), "w", encoding="utf-8", newline="\n") as f:
            f.write("\n".join(lines) + "\n")
        print("%s: %d buttons" % (name, count))


if __name__ == "__main__":
    main()
