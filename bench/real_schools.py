#!/usr/bin/env python3
"""real_schools.py - Kestrova and fet-cl on the same real school problems.

The schools are example files that FET ships (Debian package fet-data, which
the package fet depends on).  Each file is reduced to what both programs
keep, and the one reduced problem is given to both:

- classes: each year's groups; a year without groups is one class.
  Subgroups are dropped as classes; a not-available rule on a subgroup
  binds the groups it belongs to (a group's lesson includes the subgroup);
- lessons: the active activities whose students are exactly one class and
  that have at most one teacher, summed per (class, subject, teacher) as
  single periods;
- hard rules: teacher and students-set not-available times and break times
  at weight 100 %; every other constraint and every room are dropped;
- the day: at most 5 hours are all morning; otherwise the first half
  (rounded up) is the morning and the rest the afternoon.

It is written as a FET file for fet-cl and as a Kestrova project (one
import_school_batch_cmd through kestrova-invoke).  Two runs, each one
problem for both programs:

- a (plain): every subject allows any number of periods per session, so
  Kestrova infers no spread;
- b (spread): Kestrova infers one per-session limit for each class and
  subject (one period per session, two when the class has more periods of
  the subject than sessions) and counts against it every period of the
  class's subject in the session, whichever of its lessons is placed;
  fet-cl gets the same rule as one
  ConstraintActivitiesOccupyMaxTimeSlotsFromSelection per class, subject
  and session over that session's cells and the activities of every
  lesson of that class and subject.

fet-cl runs with its time limit; its time is the wall time of the run less
the wall time of the same file without activities (reading the file and
starting up).  Kestrova solves from scratch with the same limit, seed 1 and
every thread; its time is the elapsed time of the first progress event that
places every period, after which the solve is cancelled.  Schools run one
after the other so that neither program shares the machine with the other.

Usage: bench/real_schools.py [--runs a,b] [--only SUBSTRING ...]
           [--limit SECONDS] [--threads N] [--keep DIR] [--fet-timetable]
--fet-timetable saves fet-cl's timetable (when complete) into the Kestrova
project and prints the issue list's errors about it: which of Kestrova's
rules refuse fet-cl's timetable.
"""

import argparse
import json
import re
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import threading
import time
import xml.etree.ElementTree as ET
from collections import OrderedDict
from xml.sax.saxutils import escape

# A Kestrova week has at most this many cells (day, session, period).
KESTROVA_MAX_CELLS = 127
REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
EXAMPLES = "/usr/share/doc/fet-data/examples"


def find_train_list():
    # The list lives beside the checkout (../shared/real-schools/train.txt),
    # or beside the folder of worktrees that holds it.
    folder = REPO
    while True:
        parent = os.path.dirname(folder)
        candidate = os.path.join(parent, "shared", "real-schools", "train.txt")
        if os.path.exists(candidate) or parent == folder:
            return candidate
        folder = parent


TRAIN = find_train_list()


# ----- reading a FET file -----------------------------------------------------------------


def text(node, tag, default=""):
    found = node.find(tag)
    return found.text.strip() if found is not None and found.text else default


def is_active(node):
    return text(node, "Active", "true").lower() in ("true", "yes", "1")


class School:
    """The reduced problem: names and cells are indices."""

    def __init__(self):
        self.days = 0
        self.hours = 0
        self.morning = 0
        self.classes = []  # names
        self.teachers = []
        self.subjects = []
        self.lessons = OrderedDict()  # (class, subject, teacher or None) -> periods
        self.teacher_blocked = {}  # teacher -> set of (day, hour)
        self.class_blocked = {}  # class -> set of (day, hour)
        self.breaks = set()

    def session_of(self, hour):
        return (0, hour) if hour < self.morning else (1, hour - self.morning)

    def sessions_per_week(self):
        return self.days * (2 if self.hours > self.morning else 1)

    def spread_limit(self, periods):
        # Kestrova's inferred per-session limit of a class's subject of so
        # many periods, with no stated limit and no double periods.
        return 2 if self.sessions_per_week() < periods else 1


def reduce_fet(path):
    root = ET.parse(path).getroot()
    school = School()
    day_names = [text(d, "Name") or (d.text or "").strip() for d in root.findall("Days_List/Day")]
    hour_names = [text(h, "Name") or (h.text or "").strip() for h in root.findall("Hours_List/Hour")]
    school.days, school.hours = len(day_names), len(hour_names)
    school.morning = school.hours if school.hours <= 5 else (school.hours + 1) // 2
    day_of = {n: i for i, n in enumerate(day_names)}
    hour_of = {n: i for i, n in enumerate(hour_names)}

    # Students sets: the classes each name stands for.
    covers = {}
    classes = OrderedDict()
    for year in root.findall("Students_List/Year"):
        year_name = text(year, "Name")
        groups = year.findall("Group")
        if not groups:
            classes[year_name] = True
            covers.setdefault(year_name, set()).add(year_name)
            continue
        for group in groups:
            group_name = text(group, "Name")
            classes[group_name] = True
            covers.setdefault(year_name, set()).add(group_name)
            covers.setdefault(group_name, set()).add(group_name)
            for sub in group.findall("Subgroup"):
                covers.setdefault(text(sub, "Name"), set()).add(group_name)
    school.classes = list(classes)
    school.teachers = [text(t, "Name") for t in root.findall("Teachers_List/Teacher")]
    school.subjects = list(OrderedDict.fromkeys(text(s, "Name") for s in root.findall("Subjects_List/Subject")))

    for act in root.findall("Activities_List/Activity"):
        if not is_active(act):
            continue
        students = [s.text.strip() for s in act.findall("Students") if s.text]
        teachers = [t.text.strip() for t in act.findall("Teacher") if t.text]
        if len(students) != 1 or students[0] not in classes or len(teachers) > 1:
            continue
        key = (students[0], text(act, "Subject"), teachers[0] if teachers else None)
        school.lessons[key] = school.lessons.get(key, 0) + int(text(act, "Duration", "1"))

    def cells(node, tag):
        out = set()
        for t in node.findall(tag):
            d, h = day_of.get(text(t, "Day")), hour_of.get(text(t, "Hour"))
            if d is not None and h is not None:
                out.add((d, h))
        return out

    for c in root.find("Time_Constraints_List") or []:
        if not is_active(c) or text(c, "Weight_Percentage") not in ("100", "100.0"):
            continue
        if c.tag == "ConstraintTeacherNotAvailableTimes":
            school.teacher_blocked.setdefault(text(c, "Teacher"), set()).update(cells(c, "Not_Available_Time"))
        elif c.tag == "ConstraintStudentsSetNotAvailableTimes":
            for cls in covers.get(text(c, "Students"), ()):
                school.class_blocked.setdefault(cls, set()).update(cells(c, "Not_Available_Time"))
        elif c.tag == "ConstraintBreakTimes":
            school.breaks |= cells(c, "Break_Time")
    used_teachers = {t for (_, _, t) in school.lessons if t}
    school.teachers = list(OrderedDict.fromkeys(t for t in school.teachers if t in used_teachers))
    school.teacher_blocked = {t: v for t, v in school.teacher_blocked.items() if t in used_teachers}
    return school


# ----- the FET file of the reduced problem ------------------------------------------------


def day_name(d):
    return "D%d" % (d + 1)


def hour_name(school, h):
    session, period = school.session_of(h)
    return "%s%d" % ("S" if session == 0 else "C", period + 1)


def fet_file(school, spread, with_activities=True):
    """The reduced problem as FET XML, and the activity ids of each lesson.
    Without activities, the file keeps one period of the first lesson (fet-cl
    refuses a file with none): the run that measures reading and writing."""
    e = escape
    out = ['<?xml version="1.0" encoding="UTF-8"?>', '<fet version="6.8.5">',
           "<Institution_Name>bench</Institution_Name>", "<Comments></Comments>",
           "<Days_List><Number_of_Days>%d</Number_of_Days>" % school.days]
    out += ["<Day><Name>%s</Name></Day>" % day_name(d) for d in range(school.days)]
    out.append("</Days_List><Hours_List><Number_of_Hours>%d</Number_of_Hours>" % school.hours)
    out += ["<Hour><Name>%s</Name></Hour>" % hour_name(school, h) for h in range(school.hours)]
    out.append("</Hours_List><Subjects_List>")
    out += ["<Subject><Name>%s</Name></Subject>" % e(s) for s in school.subjects]
    out.append("</Subjects_List><Activity_Tags_List></Activity_Tags_List><Teachers_List>")
    out += ["<Teacher><Name>%s</Name></Teacher>" % e(t) for t in school.teachers]
    out.append("</Teachers_List><Students_List>")
    out += ["<Year><Name>%s</Name><Number_of_Students>0</Number_of_Students></Year>" % e(c)
            for c in school.classes]
    out.append("</Students_List><Activities_List>")
    ids = {}
    next_id = 1
    for (cls, subject, teacher), periods in school.lessons.items():
        if not with_activities:
            periods = 1
        ids[(cls, subject, teacher)] = list(range(next_id, next_id + periods))
        for i in range(periods):
            out.append("<Activity>%s<Subject>%s</Subject><Students>%s</Students><Duration>1</Duration>"
                       "<Total_Duration>1</Total_Duration><Id>%d</Id><Activity_Group_Id>0</Activity_Group_Id>"
                       "<Active>true</Active></Activity>"
                       % ("<Teacher>%s</Teacher>" % e(teacher) if teacher else "", e(subject), e(cls),
                          next_id + i))
        next_id += periods
        if not with_activities:
            break
    out.append("</Activities_List><Buildings_List></Buildings_List><Rooms_List></Rooms_List>")
    out.append("<Time_Constraints_List><ConstraintBasicCompulsoryTime><Weight_Percentage>100"
               "</Weight_Percentage><Active>true</Active></ConstraintBasicCompulsoryTime>")

    def times(tag, cells):
        return "".join("<%s><Day>%s</Day><Hour>%s</Hour></%s>" % (tag, day_name(d), hour_name(school, h), tag)
                       for d, h in sorted(cells))

    for t, cells in school.teacher_blocked.items():
        out.append("<ConstraintTeacherNotAvailableTimes><Weight_Percentage>100</Weight_Percentage>"
                   "<Teacher>%s</Teacher><Number_of_Not_Available_Times>%d</Number_of_Not_Available_Times>%s"
                   "<Active>true</Active></ConstraintTeacherNotAvailableTimes>"
                   % (e(t), len(cells), times("Not_Available_Time", cells)))
    for c, cells in school.class_blocked.items():
        out.append("<ConstraintStudentsSetNotAvailableTimes><Weight_Percentage>100</Weight_Percentage>"
                   "<Students>%s</Students><Number_of_Not_Available_Times>%d</Number_of_Not_Available_Times>%s"
                   "<Active>true</Active></ConstraintStudentsSetNotAvailableTimes>"
                   % (e(c), len(cells), times("Not_Available_Time", cells)))
    if school.breaks:
        out.append("<ConstraintBreakTimes><Weight_Percentage>100</Weight_Percentage>"
                   "<Number_of_Break_Times>%d</Number_of_Break_Times>%s<Active>true</Active></ConstraintBreakTimes>"
                   % (len(school.breaks), times("Break_Time", school.breaks)))
    if spread and with_activities:
        # Kestrova's test counts every period of the class's subject in the
        # session against the class's one limit of the subject; the same
        # rule for fet-cl is one constraint per class, subject and session
        # over the activities of all lessons of that class and subject.
        sessions = {}
        for h in range(school.hours):
            sessions.setdefault(school.session_of(h)[0], []).append(h)
        by_subject = {}
        for (cls, subject, _), activity_ids in ids.items():
            by_subject.setdefault((cls, subject), []).extend(activity_ids)
        rules = set()
        for together in by_subject.values():
            limit = school.spread_limit(len(together))
            if len(together) > limit:
                rules.add((tuple(together), limit))
        for together, limit in sorted(rules):
            for d in range(school.days):
                for hours in sessions.values():
                    out.append("<ConstraintActivitiesOccupyMaxTimeSlotsFromSelection><Weight_Percentage>100"
                               "</Weight_Percentage><Number_of_Activities>%d</Number_of_Activities>%s"
                               "<Number_of_Selected_Time_Slots>%d</Number_of_Selected_Time_Slots>%s"
                               "<Max_Number_of_Occupied_Time_Slots>%d</Max_Number_of_Occupied_Time_Slots>"
                               "<Active>true</Active></ConstraintActivitiesOccupyMaxTimeSlotsFromSelection>"
                               % (len(together), "".join("<Activity_Id>%d</Activity_Id>" % i for i in together),
                                  len(hours), "".join("<Selected_Time_Slot><Selected_Day>%s</Selected_Day>"
                                                      "<Selected_Hour>%s</Selected_Hour></Selected_Time_Slot>"
                                                      % (day_name(d), hour_name(school, h)) for h in hours),
                                  limit))
    out.append("</Time_Constraints_List><Space_Constraints_List><ConstraintBasicCompulsorySpace>"
               "<Weight_Percentage>100</Weight_Percentage><Active>true</Active></ConstraintBasicCompulsorySpace>"
               "</Space_Constraints_List></fet>")
    return "\n".join(out), ids


FET_QUIET = ["--writetimetable%s=false" % k for k in (
    "conflicts", "sstatistics", "sdayshorizontal", "sdaysvertical", "stimehorizontal", "stimevertical",
    "ssubgroups", "sgroups", "syears", "steachers", "steachersfreeperiods", "srooms", "ssubjects",
    "sactivitytags", "sactivities")]


def run_fet(path, outdir, limit, want_xml=False):
    """(complete, wall seconds, activity id -> (day, hour) when complete)."""
    shutil.rmtree(outdir, ignore_errors=True)
    args = ["fet-cl", "--inputfile=" + path, "--outputdir=" + outdir, "--timelimitseconds=%d" % limit,
            *("--randomseeds%d=1" % k for k in (10, 11, 12, 20, 21, 22)),
            "--writetimetablesxml=false"] + FET_QUIET
    start = time.monotonic()
    proc = subprocess.run(args, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    wall = time.monotonic() - start
    complete = "Simulation successful" in proc.stdout
    placed = {}
    if complete and want_xml:
        base = os.path.splitext(os.path.basename(path))[0]
        tree = ET.parse(os.path.join(outdir, "timetables", base, base + "_data_and_timetable.fet"))
        for c in tree.getroot().iter("ConstraintActivityPreferredStartingTime"):
            placed[int(text(c, "Activity_Id"))] = (text(c, "Preferred_Day"), text(c, "Preferred_Hour"))
    return complete, wall, placed


# ----- the Kestrova project ---------------------------------------------------------------


class Invoke:
    """One kestrova-invoke process: calls in, answers and events out."""

    def __init__(self, binary):
        self.proc = subprocess.Popen([binary], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True,
                                     bufsize=1)

    def send(self, cmd, args=None):
        self.proc.stdin.write(json.dumps({"cmd": cmd, "args": args or {}}, ensure_ascii=False) + "\n")
        self.proc.stdin.flush()

    def line(self):
        raw = self.proc.stdout.readline()
        if not raw:
            raise RuntimeError("kestrova-invoke ended")
        return json.loads(raw)

    def call(self, cmd, args=None):
        self.send(cmd, args)
        while True:
            msg = self.line()
            if "event" in msg:
                continue
            if not msg.get("ok"):
                raise RuntimeError("%s: %s" % (cmd, msg.get("error")))
            return msg["value"]

    def close(self):
        self.proc.stdin.close()
        self.proc.wait()


def school_info(school):
    afternoon = school.hours - school.morning
    return {"name": "bench", "level": "thpt", "schoolYear": "2026-2027", "semester": "Học kỳ 1",
            "effectiveDate": "2026-09-05", "principalName": "", "daysPerWeek": school.days, "hasMorning": True,
            "hasAfternoon": afternoon > 0, "hasEvening": False, "morningPeriods": school.morning,
            "afternoonPeriods": max(afternoon, 0), "morningBreakAfter": 0, "afternoonBreakAfter": 0}


def distinct_names(names):
    """Each name as the project stores it: names that differ only in case
    ("2D1", "2d1") are one name to the project, so the later ones get
    " (2)", " (3)", as the window's FET import names them."""
    taken, out = set(), {}
    for name in names:
        shown, n = name, 1
        while shown.casefold() in taken:
            n += 1
            shown = "%s (%d)" % (name, n)
        taken.add(shown.casefold())
        out[name] = shown
    return out


def import_batch(school, spread):
    cls_id = {c: -(i + 1) for i, c in enumerate(school.classes)}
    cls_name = distinct_names(school.classes)
    tea_id = {t: -(i + 1) for i, t in enumerate(school.teachers)}
    subjects = sorted({s for (_, s, _) in school.lessons})
    sub_id = {s: -(i + 1) for i, s in enumerate(subjects)}
    sub_name = distinct_names(subjects)
    mode = "both" if school.hours > school.morning else "morning"

    def cell(d, h):
        session, period = school.session_of(h)
        return {"day": d, "session": session, "period": period}

    blocked = []
    for t, cells in school.teacher_blocked.items():
        blocked += [dict(id=0, targetType="teacher", targetId=tea_id[t], reason="", **cell(d, h)) for d, h in cells]
    for c in school.classes:
        for d, h in school.class_blocked.get(c, set()) | school.breaks:
            blocked.append(dict(id=0, targetType="class", targetId=cls_id[c], reason="", **cell(d, h)))
    batch = {
        "subjects": [{"id": sub_id[s], "code": "M%d" % (i + 1), "name": sub_name[s], "shortName": sub_name[s], "color": "",
                      "standardPeriods": {}, "note": ""} for i, s in enumerate(subjects)],
        "teachers": [{"id": tea_id[t], "code": "G%d" % (i + 1), "lastName": "", "firstName": t, "shortName": t,
                      "email": "", "phone": "", "zaloId": "", "quotaPeriods": 0, "note": ""}
                     for i, t in enumerate(school.teachers)],
        "classes": [{"id": cls_id[c], "code": "L%d" % (i + 1), "name": cls_name[c], "grade": 10, "sessionMode": mode,
                     "note": ""} for i, c in enumerate(school.classes)],
        "assignments": [{"id": 0, "classId": cls_id[c], "subjectId": sub_id[s],
                         "teacherId": tea_id[t] if t else None, "periodsPerWeek": n, "sessionPref": "any",
                         "note": "bench:%d" % i} for i, ((c, s, t), n) in enumerate(school.lessons.items())],
        "blockedSlots": blocked,
    }
    if not spread:
        most = max(school.morning, school.hours - school.morning)
        batch["subjectConstraints"] = [
            {"id": 0, "subjectId": sub_id[s], "doublePeriodSessions": 0, "avoidDoubleAcrossBreak": False,
             "avoidDoubleDays": [], "maxPeriodsPerSession": most, "alternateDays": False, "sessionOnly": ""}
            for s in subjects]
    return batch


def solve_kestrova(invoke, limit, threads):
    """(complete, seconds to the first complete progress event, placed, total, result)."""
    invoke.send("start_background_solve_cmd", {"config": {
        "timeLimitSecs": limit, "threads": threads, "keepLocked": False, "clearUnlocked": True,
        "seed": 1}})
    first_complete, placed, total = None, 0, 0
    cancel_sent, cancel_answered, result = False, False, None
    while result is None or (cancel_sent and not cancel_answered):
        msg = invoke.line()
        if "event" in msg:
            p = msg.get("payload", {})
            if msg["event"] != "solve-progress":
                continue
            placed, total = max(placed, p["placedLessons"]), p["totalLessons"]
            if first_complete is None and total and p["placedLessons"] == total:
                first_complete = p["elapsedMs"] / 1000.0
                if result is None:
                    invoke.send("cancel_background_solve_cmd")
                    cancel_sent = True
            continue
        if not msg.get("ok"):
            raise RuntimeError("solve: %s" % msg.get("error"))
        value = msg.get("value")
        if isinstance(value, dict) and "slots" in value:
            result = value
            placed, total = max(placed, value["placedLessons"]), value["totalLessons"]
        else:
            cancel_answered = True
    return first_complete is not None, first_complete, placed, total, result


# A lesson without a teacher is an error of the pre-check but no reason
# that it cannot be placed.
NOT_A_PLACEMENT_LIMIT = {"Thiếu giáo viên"}


def precheck_errors(invoke):
    """The pre-check's errors that say what cannot be placed."""
    report = invoke.call("validate_pcgd_cmd")
    return [i["message"] for i in report["issues"]
            if i["severity"] == "error" and i["category"] not in NOT_A_PLACEMENT_LIMIT]


def proven_missing(messages):
    """Periods the pre-check's messages prove unplaceable, where they say."""
    total = 0
    for m in messages:
        short = re.search(r"cần (\d+) tiết/tuần.* chỉ xếp được (\d+) tiết", m)
        none = re.search(r"\((\d+) tiết\) không có ô nào xếp được", m)
        if short:
            total += int(short.group(1)) - int(short.group(2))
        elif none:
            total += int(none.group(1))
    return total


def fet_timetable_issues(invoke, school, project, ids, placed):
    """Save fet-cl's timetable into the project; the issue list's errors on it."""
    by_index = {a["note"]: a["id"] for a in project["assignments"]}
    by_key = {key: by_index["bench:%d" % i] for i, key in enumerate(school.lessons)}
    day_of = {day_name(d): d for d in range(school.days)}
    hour_of = {hour_name(school, h): h for h in range(school.hours)}
    slots = []
    for key, activity_ids in ids.items():
        for i in activity_ids:
            d, h = placed[i]
            session, period = school.session_of(hour_of[h])
            slots.append({"id": 0, "scenarioId": project.get("activeScenarioId") or 1, "assignmentId": by_key[key],
                          "combinedId": None, "day": day_of[d], "session": session, "period": period,
                          "roomId": None, "isLocked": False, "colorTag": None})
    invoke.call("save_schedule_slots_cmd", {"slots": slots})
    return [i for i in invoke.call("diagnose_timetable_cmd") if i["severity"] == "error"]


# ----- one school, one run ----------------------------------------------------------------


def run_school(rel, school, spread, args, workdir, invoke_bin):
    tag = "b" if spread else "a"
    stem = os.path.join(workdir, rel.replace("/", "_").replace(".fet", "") + "-" + tag)
    xml, ids = fet_file(school, spread)
    with open(stem + ".fet", "w", encoding="utf-8") as f:
        f.write(xml)
    with open(stem + "-empty.fet", "w", encoding="utf-8") as f:
        f.write(fet_file(school, spread, with_activities=False)[0])
    fet_ok, fet_wall, fet_placed = run_fet(stem + ".fet", stem + "-fet", args.limit, args.fet_timetable)
    # The shortest of three runs of the one-activity file: reading, starting
    # up and writing, which a single run measures with too much noise.
    fet_base = min(run_fet(stem + "-empty.fet", stem + "-fet-empty", args.limit)[1] for _ in range(3))
    fet_time = max(fet_wall - fet_base, 0.001)

    project_path = stem + ".qvt"
    if os.path.exists(project_path):
        os.remove(project_path)
    inv = Invoke(invoke_bin)
    try:
        try:
            inv.call("create_project_cmd", {"path": project_path, "schoolInfo": school_info(school)})
        except RuntimeError as refusal:
            # A week Kestrova's school settings do not take (more than 7 days):
            # the school is counted as not completed by Kestrova, with the reason.
            total = sum(school.lessons.values())
            return {"school": rel, "run": tag, "fet": fet_ok, "fet_time": fet_time if fet_ok else None,
                    "fet_wall": fet_wall, "kestrova": False, "k_time": None, "placed": 0, "total": total,
                    "precheck": [], "fet_issues": [], "cells": school.days * school.hours, "refused": str(refusal)}
        project = inv.call("import_school_batch_cmd", {"batch": import_batch(school, spread)})
        errors = precheck_errors(inv) if spread or args.precheck else []
        k_ok, k_time, placed, total, _ = solve_kestrova(inv, args.limit, args.threads)
        issues = []
        if args.fet_timetable and fet_ok:
            issues = fet_timetable_issues(inv, school, project, ids, fet_placed)
    finally:
        inv.close()
    return {"school": rel, "run": tag, "fet": fet_ok, "fet_time": fet_time if fet_ok else None, "fet_wall": fet_wall,
            "kestrova": k_ok, "k_time": k_time, "placed": placed, "total": total, "precheck": errors,
            "fet_issues": issues, "cells": school.days * school.hours}


def fmt_time(t):
    return "-" if t is None else ("%.2f" % t)


def report(results, tag):
    rows = [r for r in results if r["run"] == tag]
    if not rows:
        return
    title = {"a": "run a (plain: no spread)", "b": "run b (Kestrova's per-session spread given to both)"}[tag]
    print("\n== %s ==" % title)
    print("%-72s %8s %9s %9s %7s" % ("school", "fet-cl s", "kestrova s", "placed", "ratio"))
    for r in rows:
        ratio = r["k_time"] / r["fet_time"] if r["fet"] and r["kestrova"] else None
        print("%-72s %8s %9s %9s %7s" % (r["school"][:72], fmt_time(r["fet_time"]) if r["fet"] else "stop",
                                         fmt_time(r["k_time"]) if r["kestrova"] else "stop",
                                         "%d/%d" % (r["placed"], r["total"]),
                                         "-" if ratio is None else "%.2f" % ratio))
        if r["cells"] > KESTROVA_MAX_CELLS:
            print("    a week of %d cells: Kestrova's calendar holds the first %d, the later cells do not exist for it"
                  % (r["cells"], KESTROVA_MAX_CELLS))
        if r.get("refused"):
            print("    refused by Kestrova: %s" % r["refused"])
        elif not (r["fet"] and r["kestrova"]) and r["precheck"]:
            print("    pre-check: %d error(s), proving %d of the %d missing periods: %s"
                  % (len(r["precheck"]), proven_missing(r["precheck"]), r["total"] - r["placed"],
                     " | ".join(r["precheck"][:2])))
        elif not (r["fet"] and r["kestrova"]) and tag == "b":
            print("    pre-check: no error")
        for issue in r["fet_issues"][:5]:
            print("    fet-cl's timetable refused: %s — %s" % (issue["title"], issue["detail"]))
    both = [r for r in rows if r["fet"] and r["kestrova"]]
    ratios = sorted(r["k_time"] / r["fet_time"] for r in both)
    only_fet = [r for r in rows if r["fet"] and not r["kestrova"]]
    only_k = [r for r in rows if r["kestrova"] and not r["fet"]]
    neither = [r for r in rows if not r["fet"] and not r["kestrova"]]
    print("total %d: complete by both %d, by fet-cl only %d, by Kestrova only %d, by neither %d"
          % (len(rows), len(both), len(only_fet), len(only_k), len(neither)))
    if tag == "b" or any(r["precheck"] for r in rows):
        for name, group in (("fet-cl only", only_fet), ("Kestrova only", only_k), ("neither", neither)):
            if group:
                explained = sum(1 for r in group if r["precheck"])
                whole = sum(1 for r in group if r["precheck"] and proven_missing(r["precheck"]) >= r["total"] - r["placed"])
                print("  %s: %d of %d named by the pre-check (in %d its errors prove every missing period)"
                      % (name, explained, len(group), whole))
    if ratios:
        worst = max(both, key=lambda r: r["k_time"] / r["fet_time"])
        print("time ratio Kestrova / fet-cl where both complete: median %.2f, worst %.2f (%s)"
              % (statistics.median(ratios), ratios[-1], worst["school"]))
        above = [r["school"] for r in both if r["k_time"] > r["fet_time"]]
        if above:
            print("  above 1: %s" % ", ".join(above))
        walls = sorted(r["k_time"] / r["fet_wall"] for r in both)
        print("  against fet-cl's whole wall time (start-up, reading and writing included): median %.2f, worst %.2f"
              % (statistics.median(walls), walls[-1]))


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--runs", default="a,b", help="a, b or a,b (default)")
    parser.add_argument("--only", nargs="*", default=[], help="schools whose path contains one of these")
    parser.add_argument("--limit", type=int, default=30, help="time limit of each program, seconds")
    parser.add_argument("--threads", type=int, default=os.cpu_count() or 1,
                        help="Kestrova's solver threads (default: every processor)")
    parser.add_argument("--list", default=TRAIN, help="file of school paths (default: the training list)")
    parser.add_argument("--keep", help="keep the reduced files and projects in this folder")
    parser.add_argument("--precheck", action="store_true", help="run the pre-check in run a too")
    parser.add_argument("--fet-timetable", action="store_true",
                        help="save fet-cl's timetable into the project and list the issue list's errors")
    parser.add_argument("--invoke", default=os.path.join(REPO, "build", "bin", "kestrova-invoke"))
    args = parser.parse_args()
    if not shutil.which("fet-cl"):
        sys.exit("fet-cl is missing: scripts/install-deps installs the package fet")
    if not os.path.isdir(EXAMPLES):
        sys.exit("FET's example files are missing from %s (package fet-data; a system that leaves out "
                 "/usr/share/doc when it installs a package has to let that folder in)" % EXAMPLES)
    with open(args.list) as f:
        schools = [line.strip() for line in f if line.strip()]
    if args.only:
        schools = [s for s in schools if any(o in s for o in args.only)]
    workdir = args.keep or tempfile.mkdtemp(prefix="kestrova-real-schools-")
    os.makedirs(workdir, exist_ok=True)
    results = []
    try:
        for tag in args.runs.split(","):
            for rel in schools:
                school = reduce_fet(os.path.join(EXAMPLES, rel))
                r = run_school(rel, school, tag == "b", args, workdir, args.invoke)
                results.append(r)
                print("%s %-70s fet-cl %s  kestrova %s (%d/%d)" % (
                    tag, rel[:70], fmt_time(r["fet_time"]) if r["fet"] else "stop",
                    fmt_time(r["k_time"]) if r["kestrova"] else "stop", r["placed"], r["total"]),
                    file=sys.stderr, flush=True)
        for tag in ("a", "b"):
            report(results, tag)
    finally:
        if not args.keep:
            shutil.rmtree(workdir, ignore_errors=True)


if __name__ == "__main__":
    main()
