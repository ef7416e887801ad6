#!/usr/bin/env python3
"""The six diagnostics commands through kestrova-invoke on the three sample
projects: first as built (nothing placed), then with a naive timetable
stored in the file (each lesson's periods in the first cells where its
class and teacher are free).  Every answer is a success, identical calls
answer identically, the report has a row per class and per teacher, and
drags of stored periods get plans.

Usage: diagnostics_invoke_test.py <path to kestrova-invoke>
"""
import json
import os
import sqlite3
import subprocess
import sys
import tempfile


def run(invoke, env, calls):
    text = "".join(json.dumps(call) + "\n" for call in calls)
    done = subprocess.run([invoke], input=text, capture_output=True, text=True, env=env, check=True)
    answers = [json.loads(line) for line in done.stdout.splitlines()]
    assert len(answers) == len(calls), done.stdout
    for call, answer in zip(calls, answers):
        assert answer["ok"], (call["cmd"], answer)
    return [answer["value"] for answer in answers]


def fill_naive_timetable(path):
    db = sqlite3.connect(path)
    days, morning, afternoon = db.execute(
        "SELECT days_per_week, morning_periods, afternoon_periods FROM school_info").fetchone()
    cells = [(d, s, p) for d in range(days) for s, n in ((0, morning), (1, afternoon)) for p in range(n)]
    scenario = db.execute("SELECT id FROM scenarios WHERE is_active = 1 ORDER BY id").fetchone()[0]
    busy, rows = set(), []
    for lesson, klass, teacher, periods in db.execute(
            "SELECT id, class_id, teacher_id, periods_per_week FROM assignments ORDER BY id").fetchall():
        placed = 0
        for d, s, p in cells:
            if placed == periods:
                break
            if ("c", klass, d, s, p) in busy or (teacher and ("t", teacher, d, s, p) in busy):
                continue
            busy.update({("c", klass, d, s, p), ("t", teacher, d, s, p)})
            rows.append((scenario, lesson, d, s, p))
            placed += 1
    db.executemany("INSERT INTO schedule_slots (scenario_id, assignment_id, day, session, period) "
                   "VALUES (?, ?, ?, ?, ?)", rows)
    db.commit()
    return [row[0] for row in db.execute("SELECT id FROM schedule_slots ORDER BY id").fetchall()]


REPORTS = [{"cmd": "validate_pcgd_cmd"}, {"cmd": "diagnose_timetable_cmd"},
           {"cmd": "compute_bottleneck_heatmap_cmd"}, {"cmd": "suggest_minimal_relaxations_cmd"}]


def main():
    invoke = sys.argv[1]
    with tempfile.TemporaryDirectory() as home:
        env = dict(os.environ, HOME=home, XDG_DATA_HOME=home + "/data", XDG_CONFIG_HOME=home + "/config")
        for kind in ("tieu_hoc", "thcs", "thpt"):
            path = os.path.join(home, kind + ".qvt")
            created, *reports = run(invoke, env, [
                {"cmd": "create_sample_project_cmd", "args": {"kind": kind, "customPath": path}}] + REPORTS + REPORTS)
            first, second = reports[:4], reports[4:]
            assert first == second, kind
            report = first[0]
            assert len(report["classStats"]) == len(created["classes"]), kind
            assert len(report["teacherStats"]) == len(created["teachers"]), kind
            assert first[1], "nothing placed yet, so lessons are short: " + kind
            assert first[2], kind

            slot_ids = fill_naive_timetable(path)
            drags = []
            for slot in slot_ids[::29]:
                for day, period in ((1, 1), (3, 0)):
                    drags.append({"cmd": "suggest_swap_chain_options_cmd",
                                  "args": {"slotIds": [slot], "targetDay": day, "targetSession": 0,
                                           "targetPeriod": period}})
            calls = [{"cmd": "open_project_cmd", "args": {"path": path}}] + REPORTS + drags + drags
            answers = run(invoke, env, calls)[1:]
            reports, plans = answers[:4], answers[4:]
            assert plans[:len(drags)] == plans[len(drags):], kind
            feasible = sum(plan["feasible"] for options in plans for plan in options)
            assert all(1 <= len(options) <= 5 for options in plans), kind
            assert feasible > 0, kind
            print(f"{kind}: {len(reports[0]['issues'])} findings, {len(reports[1])} timetable issues, "
                  f"{len(reports[3])} relaxations, {feasible // 2} plans for {len(drags)} drags")


if __name__ == "__main__":
    main()
