#!/usr/bin/python3
"""The program as a screen reader sees it.

Starts the real program on a program folder of its own, on the X display and
accessibility bus it is given (run under dbus-run-session and Xvfb), and reads
its accessibility tree through AT-SPI: the main window with each of its pages,
and every dialog the menus open, in English and, after a switch through the
language dialog, in Chinese. Every control shown must have a role and a name,
no two controls of one window may share a name, and the cells of the channel
table and the FM list must carry their row and column headings.

Usage: walk.py PROGRAM CLI PROGRAM_DIR
Exit status 0 when nothing was found, 1 when something was, 77 when the
accessibility bus cannot be reached (the test is then skipped).
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import traceback

SKIP = 77

try:
    import gi
    gi.require_version("Atspi", "2.0")
    from gi.repository import Atspi, Gio, GLib
    import pyatspi
except (ImportError, ValueError) as e:
    print("SKIP: the AT-SPI Python bindings are missing (%s); install python3-pyatspi" % e)
    sys.exit(SKIP)

SERVICE_CODE = "7410"
VERBOSE = bool(os.environ.get("A11Y_WALK_VERBOSE"))

# Roles of the objects a user acts on; each needs a name.
CONTROL_ROLES = {
    pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_CHECK_BOX, pyatspi.ROLE_RADIO_BUTTON,
    pyatspi.ROLE_TOGGLE_BUTTON, pyatspi.ROLE_COMBO_BOX, pyatspi.ROLE_TEXT,
    pyatspi.ROLE_PASSWORD_TEXT, pyatspi.ROLE_SPIN_BUTTON, pyatspi.ROLE_SLIDER,
    pyatspi.ROLE_PAGE_TAB, pyatspi.ROLE_TABLE, pyatspi.ROLE_LIST,
    pyatspi.ROLE_TREE, pyatspi.ROLE_TREE_TABLE, pyatspi.ROLE_ENTRY,
    pyatspi.ROLE_MENU_ITEM, pyatspi.ROLE_CHECK_MENU_ITEM, pyatspi.ROLE_PAGE_TAB_LIST,
}
# Controls whose names may repeat within a window: the cells of a table and
# the items of a list are told apart by their place, menu items by their menu.
REPEATABLE_ROLES = {
    pyatspi.ROLE_TABLE_CELL, pyatspi.ROLE_LIST_ITEM, pyatspi.ROLE_MENU_ITEM,
    pyatspi.ROLE_CHECK_MENU_ITEM, pyatspi.ROLE_TABLE_ROW_HEADER,
    pyatspi.ROLE_TABLE_COLUMN_HEADER,
}
DIALOG_ROLES = {pyatspi.ROLE_DIALOG, pyatspi.ROLE_ALERT, pyatspi.ROLE_FILE_CHOOSER}
BAD_ROLES = {pyatspi.ROLE_INVALID, pyatspi.ROLE_UNKNOWN}


class Walk:
    def __init__(self):
        self.checked = 0
        self.cells = 0
        self.windows = 0
        self.problems = []

    def problem(self, where, text):
        self.problems.append("%s: %s" % (where, text))
        print("PROBLEM %s: %s" % (where, text))


def state(obj, s):
    try:
        return obj.getState().contains(s)
    except Exception:
        return False


def describe(obj):
    try:
        return "%s %r" % (obj.getRoleName(), spoken_name(obj))
    except Exception:
        return "(gone)"


def spoken_name(obj):
    """The name as a screen reader says it: the object's own name after the
    labels it is labelled by (its label, its group). On Linux Qt names a
    drop-down list by its entry and ties it to its label by that relation."""
    name = (obj.name or "").strip()
    try:
        relations = obj.getRelationSet()
    except Exception:
        relations = []
    labels = []
    for rel in relations:
        if rel.getRelationType() != pyatspi.RELATION_LABELLED_BY:
            continue
        for i in range(rel.getNTargets()):
            text = (rel.getTarget(i).name or "").replace("&", "").strip()
            if text and text not in name and text not in labels:
                labels.append(text)
    return " ".join(reversed(labels) if len(labels) > 1 else labels) + (" " if labels and name else "") + name


def shown_children(obj):
    try:
        n = obj.childCount
    except Exception:
        return []
    out = []
    for i in range(n):
        try:
            c = obj.getChildAtIndex(i)
        except Exception:
            continue
        if c is not None and state(c, pyatspi.STATE_SHOWING):
            out.append(c)
    return out


def check_table(walk, where, table):
    """Each shown cell: its column heading and its row heading (the channel
    number) are not empty, and so is the cell's name or description."""
    try:
        t = table.queryTable()
    except NotImplementedError:
        walk.problem(where, "%s has no table interface" % describe(table))
        return
    rows, cols = t.nRows, t.nColumns
    # The channel tables number their rows; a table without row headings (the
    # results of several radios) names its rows by a column.
    numbered = rows > 0 and t.getRowHeader(0) is not None
    for r in range(rows):
        for c in range(cols):
            cell = t.getAccessibleAt(r, c)
            if cell is None or not state(cell, pyatspi.STATE_SHOWING):
                continue
            walk.cells += 1
            col_head = t.getColumnHeader(c)
            row_head = t.getRowHeader(r)
            label = "cell %d,%d of %s" % (r + 1, c + 1, describe(table))
            if col_head is None or not (col_head.name or "").strip():
                walk.problem(where, label + " has no column heading")
            if numbered and (row_head is None or (row_head.name or "").strip() != str(r + 1)):
                walk.problem(where, label + " has no row heading %d" % (r + 1))
            if not (cell.name or "").strip() and not (cell.description or "").strip():
                walk.problem(where, label + " says nothing (no name, no description)")


def check_window(walk, where, window):
    """Checks every control shown in window; returns the names seen."""
    walk.windows += 1
    names = {}

    def visit(obj, depth):
        try:
            role = obj.getRole()
        except Exception:
            return
        if role == pyatspi.ROLE_TABLE or role == pyatspi.ROLE_TREE_TABLE:
            check_table(walk, where, obj)
        focusable = state(obj, pyatspi.STATE_FOCUSABLE)
        is_control = role in CONTROL_ROLES or (focusable and role != pyatspi.ROLE_TABLE_CELL)
        if is_control:
            walk.checked += 1
            name = spoken_name(obj)
            if VERBOSE:
                print("  %s: %s" % (where, describe(obj)))
            if role in BAD_ROLES:
                walk.problem(where, "%s has no role" % describe(obj))
            if not name:
                walk.problem(where, "%s has no name" % describe(obj))
            elif role not in REPEATABLE_ROLES and role != pyatspi.ROLE_PAGE_TAB_LIST:
                names.setdefault(name, []).append(obj.getRoleName())
        if role in (pyatspi.ROLE_TABLE, pyatspi.ROLE_TREE_TABLE):
            # The cells were checked through the table; editors over a cell are
            # children of the viewport and appear among the shown children.
            for c in shown_children(obj):
                r = c.getRole()
                if r not in (pyatspi.ROLE_TABLE_CELL, pyatspi.ROLE_TABLE_ROW_HEADER,
                             pyatspi.ROLE_TABLE_COLUMN_HEADER):
                    visit(c, depth + 1)
            return
        if role in (pyatspi.ROLE_MENU_BAR,):
            # Menu items are checked whether their menu is open or not.
            for item in all_children(obj):
                visit_menu(item)
            return
        if depth > 30:
            return
        for c in shown_children(obj):
            visit(c, depth + 1)

    def visit_menu(item):
        if item.getRole() in (pyatspi.ROLE_MENU, pyatspi.ROLE_POPUP_MENU):
            # A drop-down is named by the item that opens it.
            for c in all_children(item):
                visit_menu(c)
            return
        walk.checked += 1
        if not (item.name or "").strip() and item.getRole() != pyatspi.ROLE_SEPARATOR:
            walk.problem(where, "%s has no name" % describe(item))
        for c in all_children(item):
            visit_menu(c)

    visit(window, 0)
    # Enter presses one button at most: a screen reader names it as the default.
    defaults = [describe(b) for b in all_shown(window)
                if b.getRole() == pyatspi.ROLE_PUSH_BUTTON and state(b, pyatspi.STATE_IS_DEFAULT)]
    if VERBOSE:
        print("  %s: default %s" % (where, ", ".join(defaults) or "none"))
    if len(defaults) > 1:
        walk.problem(where, "%d default buttons (%s)" % (len(defaults), ", ".join(defaults)))
    # A screen reader starts reading a dialog at its focused control.
    if window.getRole() in DIALOG_ROLES:
        shown = all_shown(window)
        focused = [describe(o) for o in shown if state(o, pyatspi.STATE_FOCUSED) and o is not window]
        if VERBOSE:
            print("  %s: focus on %s" % (where, ", ".join(focused) or "nothing"))
        if not focused and any(state(o, pyatspi.STATE_FOCUSABLE) for o in shown if o is not window):
            walk.problem(where, "no control has the focus")
    for name, roles in sorted(names.items()):
        if len(roles) > 1:
            walk.problem(where, "%d controls named %r (%s)" % (len(roles), name, ", ".join(roles)))
    return names


def all_shown(root):
    out, stack = [], [root]
    while stack:
        o = stack.pop()
        out.append(o)
        if o.getRole() != pyatspi.ROLE_TABLE:
            stack.extend(shown_children(o))
    return out


def all_children(obj):
    out = []
    try:
        for i in range(obj.childCount):
            c = obj.getChildAtIndex(i)
            if c is not None:
                out.append(c)
    except Exception:
        pass
    return out


class App:
    """The program under test and its objects on the accessibility bus."""

    def __init__(self, program, folder):
        env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_ACCESSIBILITY="1",
                   QT_QPA_PLATFORM="xcb", QX741_AUTO_ANSWER="1")
        self.proc = subprocess.Popen([program, "--folder", folder], env=env,
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.app = None
        self.bus = None
        deadline = time.time() + 30
        while time.time() < deadline and self.app is None:
            time.sleep(0.2)
            desktop = pyatspi.Registry.getDesktop(0)
            for a in all_children(desktop):
                try:
                    if a.get_process_id() == self.proc.pid:
                        self.app = a
                except Exception:
                    pass
        if self.app is None:
            raise RuntimeError("the program did not appear on the accessibility bus")
        # Names and states change as windows open and languages switch: every
        # read asks the program.
        self.app.set_cache_mask(Atspi.Cache.NONE)
        self.frame = self.wait_window(lambda w: w.getRole() == pyatspi.ROLE_FRAME, "main window")

    def stop(self):
        if self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(10)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()

    def windows(self):
        return [w for w in all_children(self.app) if state(w, pyatspi.STATE_SHOWING)]

    def wait_window(self, match, what, timeout=15):
        deadline = time.time() + timeout
        while time.time() < deadline:
            for w in self.windows():
                try:
                    if match(w):
                        return w
                except Exception:
                    pass
            time.sleep(0.1)
        raise RuntimeError("%s did not open" % what)

    def wait_dialog(self, before, what, timeout=15):
        """A window shown now that was not among before."""
        old = set(id_of(w) for w in before)
        time.sleep(0.3)
        return self.wait_window(lambda w: id_of(w) not in old and w.getRole() in DIALOG_ROLES, what, timeout)

    def press(self, obj):
        """The object's first action (press, click, toggle), without waiting for
        the answer: a menu item that opens a modal dialog answers only once the
        dialog is closed."""
        if self.bus is None:
            address = Gio.bus_get_sync(Gio.BusType.SESSION, None).call_sync(
                "org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", None,
                GLib.VariantType.new("(s)"), Gio.DBusCallFlags.NONE, -1, None).unpack()[0]
            self.bus = Gio.DBusConnection.new_for_address_sync(
                address, Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT
                | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION, None, None)
        self.bus.call(obj.app.bus_name, obj.path, "org.a11y.atspi.Action", "DoAction",
                      GLib.Variant("(i)", (0,)), None, Gio.DBusCallFlags.NO_AUTO_START, -1,
                      None, None, None)
        self.bus.flush_sync(None)
        # Lets the main loop hand the call to the bus.
        ctx = GLib.MainContext.default()
        while ctx.pending():
            ctx.iteration(False)


def id_of(obj):
    return obj.path


def find(root, pred, shown_only=False):
    stack = [root]
    while stack:
        o = stack.pop()
        try:
            if pred(o):
                return o
        except Exception:
            pass
        kids = shown_children(o) if shown_only else all_children(o)
        stack.extend(reversed(kids))
    return None


def menu_item(app, menu_index, item_index):
    """Item item_index (counting separators) of top-level menu menu_index."""
    bar = find(app.frame, lambda o: o.getRole() == pyatspi.ROLE_MENU_BAR)
    top = all_children(bar)[menu_index]
    popup = all_children(top)[0]
    return all_children(popup)[item_index]


def button_in(window, names):
    """The first of the named buttons the window shows, in the order of names."""
    for name in names:
        b = find(window, lambda o: o.getRole() == pyatspi.ROLE_PUSH_BUTTON
                 and (o.name or "").replace("&", "") == name, shown_only=True)
        if b is not None:
            return b
    return None


def close_dialog(app, dialog, names=("Cancel", "Close", "OK", "取消", "关闭", "确定", "退出", "Exit")):
    before = id_of(dialog)
    b = button_in(dialog, names)
    if b is None:
        # A box without buttons closes on Escape, as a user closes it (AT-SPI
        # cannot press a key into a window that no window manager activated).
        found = subprocess.run(["xdotool", "search", "--all", "--onlyvisible", "--pid", str(app.proc.pid),
                                "--name", "^" + re.escape(dialog.name) + "$"],
                               capture_output=True, text=True, timeout=20).stdout.split()
        for window in found[:1]:
            subprocess.run(["xdotool", "windowfocus", window], timeout=20)
            time.sleep(0.3)
            subprocess.run(["xdotool", "key", "Escape"], timeout=20)
    else:
        app.press(b)
    deadline = time.time() + 10
    while time.time() < deadline:
        if before not in set(id_of(w) for w in app.windows()):
            return
        time.sleep(0.1)
    raise RuntimeError("%s did not close" % describe(dialog))


# Menus by position: File, Edit, View, Program, Settings, Help; items count separators.
FILE, PROGRAM, SETTINGS, HELP = 0, 3, 4, 5
ITEM_COMPARE, ITEM_IMPORT_CHANNELS, ITEM_IMPORT_CONFIG = 5, 7, 10
ITEM_READ, ITEM_SEVERAL, ITEM_STATION, ITEM_SERVICE = 0, 2, 3, 5
ITEM_PORT, ITEM_LANGUAGE = 0, 1
ITEM_ABOUT = 2
# The toolbar's buttons: new, open, save, read, write, print, language, help.
LANGUAGE_BUTTON = 6


def open_from_menu(app, menu, item, what):
    before = app.windows()
    app.press(menu_item(app, menu, item))
    return app.wait_dialog(before, what)


def choose_file(app, menu, item, path, what):
    """Picks path in the file dialog the menu item opens (Qt's own dialog, not
    checked here) and returns the program's dialog that follows."""
    chooser = open_from_menu(app, menu, item, what + " file chooser")
    time.sleep(0.5)
    edit = find(chooser, lambda o: o.getRole() == pyatspi.ROLE_TEXT and state(o, pyatspi.STATE_FOCUSED),
                shown_only=True)
    if edit is None:
        raise RuntimeError("the file dialog of %s has no focused name field" % what)
    edit.queryEditableText().setTextContents(path)
    time.sleep(0.3)
    before = app.windows()
    # The dialog's accept button: the default one (Open).
    accept = find(chooser, lambda o: o.getRole() == pyatspi.ROLE_PUSH_BUTTON and state(o, pyatspi.STATE_IS_DEFAULT),
                  shown_only=True)
    app.press(accept)
    deadline = time.time() + 15
    while time.time() < deadline:
        for w in app.windows():
            if id_of(w) not in set(id_of(b) for b in before) and w.getRole() in DIALOG_ROLES and id_of(w) != id_of(chooser):
                return w
        time.sleep(0.1)
    raise RuntimeError("%s did not open after the file was chosen" % what)


def walk_file_dialogs(walk, app, w, files):
    dlg = choose_file(app, FILE, ITEM_COMPARE, files["pgm"], "compare")
    time.sleep(0.5)
    check_window(walk, "%s compare dialog (%s)" % (w, dlg.name), dlg)
    close_dialog(app, dlg)
    # A list with a row the band does not take: the import asks how, then reports.
    dlg = choose_file(app, FILE, ITEM_IMPORT_CHANNELS, files["csv"], "channel import")
    time.sleep(0.5)
    check_window(walk, "%s channel import dialog (%s)" % (w, dlg.name), dlg)
    before = app.windows()
    app.press(find(dlg, lambda o: o.getRole() == pyatspi.ROLE_PUSH_BUTTON and state(o, pyatspi.STATE_IS_DEFAULT),
                   shown_only=True))
    report = app.wait_dialog(before, "import report")
    time.sleep(0.5)
    check_window(walk, "%s import report (%s)" % (w, report.name), report)
    close_dialog(app, report, ("Close", "关闭", "OK", "确定"))


def walk_all(walk, app, language, files):
    w = language
    tabs = find(app.frame, lambda o: o.getRole() == pyatspi.ROLE_PAGE_TAB_LIST)
    pages = [t for t in all_children(tabs) if t.getRole() == pyatspi.ROLE_PAGE_TAB]
    for i, tab in enumerate(pages):
        app.press(tab)
        time.sleep(0.5)
        check_window(walk, "%s main window, page %d (%s)" % (w, i + 1, tab.name.strip()), app.frame)
    app.press(pages[0])

    for menu, item, what in ((HELP, ITEM_ABOUT, "about"), (SETTINGS, ITEM_PORT, "port"),
                             (SETTINGS, ITEM_LANGUAGE, "language"), (PROGRAM, ITEM_SEVERAL, "several radios"),
                             (PROGRAM, ITEM_STATION, "station"), (PROGRAM, ITEM_READ, "read")):
        dlg = open_from_menu(app, menu, item, what)
        time.sleep(0.5)
        check_window(walk, "%s %s dialog (%s)" % (w, what, dlg.name), dlg)
        if what == "port":
            devices = find(dlg, lambda o: o.getRole() == pyatspi.ROLE_PUSH_BUTTON
                           and (o.name or "").rstrip(".…").strip() in ("Devices", "设备"), shown_only=True)
            if devices is None:
                walk.problem(w + " port dialog", "no Devices button")
            else:
                before = app.windows()
                app.press(devices)
                try:
                    sub = app.wait_dialog(before, "devices", timeout=3)
                except RuntimeError:
                    # With no serial device on the machine a message says so instead.
                    print("note: no serial device here, so the devices dialog was not opened")
                else:
                    time.sleep(0.3)
                    check_window(walk, "%s devices dialog (%s)" % (w, sub.name), sub)
                    close_dialog(app, sub)
            # The connection check opens a window of its own from the port dialog.
            check = find(dlg, lambda o: o.getRole() == pyatspi.ROLE_PUSH_BUTTON
                         and (o.name or "").strip() in ("Check connection", "检查连接"), shown_only=True)
            if check is None:
                walk.problem(w + " port dialog", "no Check connection button")
            else:
                before = app.windows()
                app.press(check)
                sub = app.wait_dialog(before, "connection check")
                time.sleep(1.5)  # the check runs on its own thread; its text then stands
                check_window(walk, "%s connection check (%s)" % (w, sub.name), sub)
                close_dialog(app, sub, ("Close", "关闭"))
        if what == "several radios":
            # "Verify after writing" is on (verify=1): a screen reader says "checked".
            box = find(dlg, lambda o: o.getRole() == pyatspi.ROLE_CHECK_BOX, shown_only=True)
            if box is None or not state(box, pyatspi.STATE_CHECKED):
                walk.problem(w + " several radios dialog", "the verify check box does not say it is checked")
        if what == "read":
            # The transfer fails at the missing port and keeps the dialog open.
            time.sleep(1.5)
            check_window(walk, "%s read dialog, after the failure (%s)" % (w, dlg.name), dlg)
        close_dialog(app, dlg)

    walk_file_dialogs(walk, app, w, files)

    dlg = open_from_menu(app, PROGRAM, ITEM_SERVICE, "password")
    check_window(walk, "%s password dialog (%s)" % (w, dlg.name), dlg)
    edit = find(dlg, lambda o: o.getRole() == pyatspi.ROLE_PASSWORD_TEXT, shown_only=True)
    edit.queryEditableText().setTextContents(SERVICE_CODE)
    before = app.windows()
    app.press(button_in(dlg, ("OK", "确定")))
    service = app.wait_dialog(before, "service dialog")
    time.sleep(0.5)
    check_window(walk, "%s service dialog (%s)" % (w, service.name), service)
    close_dialog(app, service)
    close_dialog(app, dlg, ("Cancel", "取消"))


def lang_value(path, key):
    with open(path, encoding="utf-8") as f:
        for line in f:
            if line.startswith(key + "="):
                return line.rstrip("\r\n").split("=", 1)[1]
    return None


def switch_language(app, lang_file, tries):
    """Presses the toolbar's language button until the menus speak the
    language of lang_file."""
    want = lang_value(lang_file, "Menu_File").replace("&", "")
    bar = find(app.frame, lambda o: o.getRole() == pyatspi.ROLE_TOOL_BAR)
    buttons = [b for b in all_children(bar) if b.getRole() == pyatspi.ROLE_PUSH_BUTTON]
    button = buttons[LANGUAGE_BUTTON]
    for _ in range(tries):
        app.press(button)
        time.sleep(1.0)
        top = all_children(find(app.frame, lambda o: o.getRole() == pyatspi.ROLE_MENU_BAR))[0]
        if (top.name or "").replace("&", "") == want:
            return
    raise RuntimeError("the language button never switched to %s" % lang_file)


def make_files(folder, cli):
    """A data file to compare with, and a channel list with a row outside the
    band, made by the command-line tool from a new document."""
    pgm = os.path.join(folder, "other.pgm")
    csv = os.path.join(folder, "list.csv")
    header = "Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,Mode,Power\n"
    good = "1,CALL,145.500000,,0.000000,,88.5,88.5,FM,High\n"
    with open(csv, "w", encoding="utf-8") as f:
        f.write(header + good)
    subprocess.run([cli, "--folder", folder, "import", csv, pgm], check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    with open(csv, "w", encoding="utf-8") as f:
        f.write(header + good + "2,FAR,999.000000,,0.000000,,88.5,88.5,FM,High\n")
    return {"pgm": pgm, "csv": csv}


def make_folder(program_dir, cli):
    folder = tempfile.mkdtemp(prefix="qx741-a11y-")
    for f in os.listdir(program_dir):
        if f == "setting.ini" or f.endswith(".lang") or f.endswith(".html"):
            shutil.copy(os.path.join(program_dir, f), folder)
    ini = os.path.join(folder, "setting.ini")
    with open(ini, encoding="utf-8") as f:
        lines = f.read().split("\n")
    out = []
    for line in lines:
        if line.startswith("language="):
            line = "language=english"
        elif line.startswith("searchcom="):
            line = "searchcom=0"
        out.append(line)
        if line.strip() == "[ports]":
            out.append("1=" + os.path.join(folder, "no-such-port"))
    with open(ini, "w", encoding="utf-8") as f:
        f.write("\n".join(out))
    subprocess.run([cli, "--folder", folder, "set-service-code", SERVICE_CODE], check=True,
                   stdout=subprocess.DEVNULL)
    return folder


def main():
    if len(sys.argv) != 4:
        print(__doc__)
        return 2
    program, cli, program_dir = sys.argv[1:4]
    try:
        pyatspi.Registry.getDesktop(0).childCount
    except Exception as e:
        print("SKIP: the accessibility bus cannot be reached (%s)" % e)
        return SKIP
    folder = make_folder(program_dir, cli)
    files = make_files(folder, cli)
    walk = Walk()
    app = None
    try:
        app = App(program, folder)
        walk_all(walk, app, "english", files)
        languages = [f for f in os.listdir(folder) if f.endswith(".lang")]
        switch_language(app, os.path.join(folder, "chinese.lang"), len(languages))
        walk_all(walk, app, "chinese", files)
    except Exception as e:
        traceback.print_exc()
        walk.problem("walk", "stopped: %s" % (e or type(e).__name__))
    finally:
        if app:
            app.stop()
        shutil.rmtree(folder, ignore_errors=True)
    print("accessibility walk: %d windows, %d controls and %d table cells checked, %d problems"
          % (walk.windows, walk.checked, walk.cells, len(walk.problems)))
    return 1 if walk.problems else 0


if __name__ == "__main__":
    sys.exit(main())
