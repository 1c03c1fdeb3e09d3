#!/usr/bin/env python3
"""Prints what Lighthouse's JSON reports say, for scripts/lighthouse.

  summary.py NAME=REPORT.json[,REPORT.json...] ...

Of several runs of one audit, the one with the median performance score
stands for them (Lighthouse's own advice: a run's score moves with what the
machine does meanwhile), and every run's score is listed. For each report: the four category scores (0-100) and the key metrics as
Lighthouse shows them, then the audits that fail (score under 0.9, neither
informative nor not applicable) in accessibility, best practices and SEO, the
performance opportunities by their estimated saving, and the performance
diagnostics that fail.
"""

import json
import sys

CATEGORIES = ["performance", "accessibility", "best-practices", "seo"]
METRICS = [
    ("FCP", "first-contentful-paint"),
    ("LCP", "largest-contentful-paint"),
    ("TBT", "total-blocking-time"),
    ("CLS", "cumulative-layout-shift"),
    ("SI", "speed-index"),
]
SCORED = {"binary", "numeric", "metricSavings"}
TOP_OPPORTUNITIES = 5


def text(value):
    # Lighthouse's display values use no-break spaces: "1.2\u00a0s".
    return (value or "").replace("\u00a0", " ")


def score(value):
    return "-" if value is None else str(round(value * 100))


def failing(audit):
    return (audit["scoreDisplayMode"] in SCORED and audit.get("score") is not None
            and audit["score"] < 0.9)


def errored(audit):
    return audit["scoreDisplayMode"] == "error"


def describe(audit):
    line = audit["title"]
    if errored(audit):
        return f"{line} (error: {audit.get('errorMessage', '?')})"
    if audit.get("displayValue"):
        line += f" ({text(audit['displayValue'])})"
    return line


def findings(report):
    """The lines under a report's row: failing audits, opportunities."""
    audits = report["audits"]
    lines = []
    for category_id in CATEGORIES[1:]:
        category = report["categories"].get(category_id)
        if category is None:
            continue
        for ref in category["auditRefs"]:
            audit = audits[ref["id"]]
            if failing(audit) or errored(audit):
                lines.append(f"{category['title']}: {describe(audit)}")
    performance = report["categories"].get("performance")
    if performance is None:
        return lines
    opportunities, diagnostics = [], []
    for ref in performance["auditRefs"]:
        audit = audits[ref["id"]]
        if ref.get("group") in ("metrics", "hidden"):
            continue
        details = audit.get("details") or {}
        if details.get("type") == "opportunity" and failing(audit):
            if details.get("overallSavingsMs", 0) > 0 or details.get("overallSavingsBytes", 0) > 0:
                opportunities.append(audit)
        elif failing(audit) or errored(audit):
            diagnostics.append(audit)
    opportunities.sort(key=lambda a: (a["details"].get("overallSavingsMs", 0),
                                      a["details"].get("overallSavingsBytes", 0)),
                       reverse=True)
    for audit in opportunities[:TOP_OPPORTUNITIES]:
        line = f"Opportunity: {describe(audit)}"
        saving = round(audit["details"].get("overallSavingsMs", 0))
        if saving and not text(audit.get("displayValue")).endswith("ms"):
            line += f", about {saving} ms"
        lines.append(line)
    for audit in diagnostics:
        lines.append(f"Diagnostic: {describe(audit)}")
    return lines


def main():
    rows, notes = [], []
    for argument in sys.argv[1:]:
        name, _, paths = argument.partition("=")
        runs = []
        for path in paths.split(","):
            with open(path, encoding="utf-8") as file:
                runs.append(json.load(file))
        runs.sort(key=lambda r: r["categories"].get("performance", {}).get("score") or 0)
        report = runs[len(runs) // 2]
        lines = []
        if len(runs) > 1:
            each = " ".join(score(r["categories"].get("performance", {}).get("score"))
                            for r in runs)
            lines.append(f"performance over {len(runs)} runs: {each} (the median run shown)")
        if report.get("runtimeError"):
            lines.append(f"runtime error: {report['runtimeError'].get('message')}")
        scores = [score(report["categories"].get(c, {}).get("score")) for c in CATEGORIES]
        metrics = [text(report["audits"][a].get("displayValue")) or "-" for _, a in METRICS]
        rows.append([name] + scores + metrics)
        lines += [f"warning: {text(w)}" for w in report.get("runWarnings", [])]
        notes.append((name, lines + findings(report)))
    header = ["", "perf", "a11y", "best-pr", "seo"] + [m for m, _ in METRICS]
    widths = [max(len(row[i]) for row in [header] + rows) for i in range(len(header))]
    for row in [header] + rows:
        print("  ".join(cell.ljust(width) if i == 0 else cell.rjust(width)
                        for i, (cell, width) in enumerate(zip(row, widths))).rstrip())
    for name, lines in notes:
        if lines:
            print(f"{name}:")
            for line in lines:
                print(f"  {line}")


if __name__ == "__main__":
    main()
