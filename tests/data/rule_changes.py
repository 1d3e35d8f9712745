#!/usr/bin/env python3
"""Writes tests/data/rule_changes.inc: rule strings with extreme dates, times of
day (-167 to 167 hours) and offsets, each with instants around its changes
and the offset east of UTC that holds there, for zone_rules_test.cc.

The offsets come from a model of their own, built here from the parts of
each rule (never by reading the string back) on Python's calendar: the
changes of every year from 401 before the instant's to three after are
listed year after year, a change striking out those listed before it at
or after its instant, none for a year whose daylight period lasts a year
or longer; the latest one left at or before the instant decides. The
model is checked first against figures worked out by hand.
    python3 tests/data/rule_changes.py > tests/data/rule_changes.inc
"""
import datetime
import random

EPOCH = datetime.date(1970, 1, 1)
DAY = 86400


def days_of(date):
    return (date - EPOCH).days


def year_of(utc):
    return (EPOCH + datetime.timedelta(days=utc // DAY)).year


def is_leap(year):
    return year % 4 == 0 and (year % 100 != 0 or year % 400 == 0)


def change_day(year, date):
    """Days since 1970 of a date ('J', n), ('n', n) or ('M', m, w, d) in year."""
    kind = date[0]
    january_1 = datetime.date(year, 1, 1)
    if kind == 'J':
        n = date[1]
        return days_of(january_1) + n - 1 + (1 if is_leap(year) and n >= 60 else 0)
    if kind == 'n':
        return days_of(january_1) + date[1]
    _, month, week, weekday = date
    first = datetime.date(year, month, 1)
    sunday_based = (first.isoweekday()) % 7  # 0 is Sunday
    day = 1 + (weekday - sunday_based + 7) % 7 + 7 * (week - 1)
    next_month = datetime.date(year + (month == 12), month % 12 + 1, 1)
    length = (next_month - first).days
    while day > length:
        day -= 7
    return days_of(first) + day - 1


class Rule:
    def __init__(self, text, standard, daylight=None, start=None, end=None):
        self.text = text
        self.standard = standard  # seconds east of UTC
        self.daylight = daylight
        self.start = start  # (date, time of day in seconds), in standard time
        self.end = end  # the same, in daylight time

    def changes(self, year):
        start_date, start_time = self.start
        end_date, end_time = self.end
        return [(change_day(year, start_date) * DAY + start_time - self.standard, True),
                (change_day(year, end_date) * DAY + end_time - self.daylight, False)]

    def offset(self, utc):
        """The years' changes listed year after year, each year's in the
        order they fall (into daylight time the later at one instant), none
        for a year whose daylight period lasts a year or longer; a change
        strikes out every change listed before it at or after its instant.
        The latest change left at or before utc decides; with no change in
        any year, daylight time."""
        if self.daylight is None:
            return self.standard
        year = year_of(utc)
        listed = []
        for y in range(year - 401, year + 4):  # the calendar repeats in 400 years
            (start, _), (end, _) = self.changes(y)
            length = (366 if is_leap(y) else 365) * DAY
            if start < end and end - start >= length:
                continue
            for at, into_daylight in sorted(self.changes(y), key=lambda c: (c[0], c[1])):
                while listed and listed[-1][0] >= at:
                    listed.pop()
                listed.append((at, into_daylight))
        if not listed:
            return self.daylight
        in_force = [c for c in listed if c[0] <= utc]
        assert in_force
        return self.daylight if in_force[-1][1] else self.standard


def clock_text(seconds, sign_always=False):
    sign = '-' if seconds < 0 else ('+' if sign_always else '')
    seconds = abs(seconds)
    h, m, s = seconds // 3600, seconds // 60 % 60, seconds % 60
    text = f'{sign}{h}'
    if m or s:
        text += f':{m:02d}'
    if s:
        text += f':{s:02d}'
    return text


def date_text(date):
    if date[0] == 'J':
        return f'J{date[1]}'
    if date[0] == 'n':
        return f'{date[1]}'
    return f'M{date[1]}.{date[2]}.{date[3]}'


def utc_of(year, month, day, hour=0, minute=0, second=0):
    return days_of(datetime.date(year, month, day)) * DAY + hour * 3600 + minute * 60 + second


def check_the_model():
    """Figures worked out by hand from the rules' own words."""
    def rule(std_west, start, end, dst_west=None):
        standard = -std_west
        daylight = standard + 3600 if dst_west is None else -dst_west
        return Rule('', standard, daylight, start, end)
    h = 3600
    cases = [
        # Dec 31 + 30 h and + 28 h: each year's changes fall on January 1
        # of the next, so 2022's start is the one in force on 2024-01-01.
        (rule(5 * h, (('J', 365), 30 * h), (('J', 365), 28 * h)), 1704085230, -4 * h),
        (rule(5 * h, (('J', 365), 167 * h), (('J', 365), 160 * h)), 1704085230, -4 * h),
        # Day 364 of 1798 + 87:45 is 1799-01-03: daylight on 1800-01-01.
        (rule(7 * h + 25 * 60 + 24, (('n', 364), 87 * h + 45 * 60), (('n', 364), 87 * h + 45 * 60)),
         -5364662400, -(7 * h + 25 * 60 + 24) + h),
        # September 2024: start on the 8th, end on the 10th (the 17th less
        # 167 hours): standard time at the new year.
        (rule(3 * h, (('M', 9, 2, 0), 2 * h), (('J', 260), -167 * h)), 1735707630, -3 * h),
        # Daylight starts at the new year's midnight east of UTC.
        (rule(-10 * h, (('J', 1), 0), (('J', 200), 2 * h)), 63036000, 11 * h),
        (rule(-10 * h, (('J', 1), 0), (('J', 200), 2 * h)), 63036000 - 1, 10 * h),
        # Daylight from January 1 00:00 to December 31 24:00.
        (rule(5 * h, (('n', 0), 0), (('J', 365), 24 * h)), 2303683200, -4 * h),
        # 1969: from March 9 07:00 UTC to November 2 06:00 UTC.
        (rule(5 * h, (('M', 3, 2, 0), 2 * h), (('M', 11, 1, 0), 2 * h)), -15724800, -4 * h),
        (rule(5 * h, (('M', 3, 2, 0), 2 * h), (('M', 11, 1, 0), 2 * h)),
         utc_of(1969, 3, 9, 7), -4 * h),
        (rule(5 * h, (('M', 3, 2, 0), 2 * h), (('M', 11, 1, 0), 2 * h)),
         utc_of(1969, 3, 9, 7) - 1, -5 * h),
        (rule(5 * h, (('M', 3, 2, 0), 2 * h), (('M', 11, 1, 0), 2 * h)),
         utc_of(1969, 11, 2, 6) - 1, -4 * h),
        (rule(5 * h, (('M', 3, 2, 0), 2 * h), (('M', 11, 1, 0), 2 * h)),
         utc_of(1969, 11, 2, 6), -5 * h),
        # A daylight period of a year or more: no change, daylight time.
        (rule(5 * h, (('J', 1), 0), (('J', 365), 26 * h)), 1752580800, -4 * h),
        (rule(5 * h, (('n', 0), 0), (('n', 365), 25 * h)), utc_of(2027, 7, 1), -4 * h),
        (rule(5 * h, (('n', 0), 0), (('J', 365), 25 * h)), utc_of(2026, 1, 1), -4 * h),
        # 2025's start (2026-01-01 08:00 UTC) is struck out by 2026's end
        # an hour before it: standard time all 2026.
        (rule(6 * h, (('n', 365), 2 * h), (('J', 1), 2 * h)), utc_of(2026, 1, 1, 8), -6 * h),
        (rule(6 * h, (('n', 365), 2 * h), (('J', 1), 2 * h)), utc_of(2026, 7, 1), -6 * h),
        # 2024 is a leap year: its start on December 31 stands until 2025's end.
        (rule(6 * h, (('n', 365), 2 * h), (('J', 1), 2 * h)), utc_of(2024, 12, 31, 8), -5 * h),
        (rule(6 * h, (('n', 365), 2 * h), (('J', 1), 2 * h)), utc_of(2025, 1, 1, 7), -6 * h),
        # Each start falls at the very instant of the next year's end,
        # which strikes it out: standard time all the time.
        (rule(5 * h, (('J', 365), 25 * h), (('n', 0), 2 * h)), utc_of(2026, 1, 1, 6), -5 * h),
        (rule(5 * h, (('J', 365), 25 * h), (('n', 0), 2 * h)), utc_of(2026, 1, 1, 6) - 1, -5 * h),
    ]
    for r, utc, offset in cases:
        assert r.offset(utc) == offset, (utc, r.offset(utc), offset)
    # Weekdays: 1969-03-09 and 2024-09-08 were Sundays, 2023-12-31 too.
    assert change_day(1969, ('M', 3, 2, 0)) == days_of(datetime.date(1969, 3, 9))
    assert change_day(2024, ('M', 9, 2, 0)) == days_of(datetime.date(2024, 9, 8))
    assert change_day(2023, ('M', 12, 5, 0)) == days_of(datetime.date(2023, 12, 31))
    assert change_day(2023, ('n', 365)) == days_of(datetime.date(2024, 1, 1))
    assert change_day(2024, ('J', 60)) == days_of(datetime.date(2024, 3, 1))


EXTREME_TIMES = [-167 * 3600, -166 * 3600 - 59 * 60 - 59, -100 * 3600, -25 * 3600, -24 * 3600,
                 -1, 0, 1, 24 * 3600, 25 * 3600, 87 * 3600 + 45 * 60, 100 * 3600, 160 * 3600,
                 166 * 3600 + 59 * 60 + 59, 167 * 3600]
EDGE_DATES = [('J', 1), ('J', 59), ('J', 60), ('J', 365), ('n', 0), ('n', 59), ('n', 364),
              ('n', 365), ('M', 1, 1, 0), ('M', 1, 1, 6), ('M', 12, 5, 6), ('M', 12, 5, 0),
              ('M', 2, 5, 3), ('M', 12, 1, 1)]
YEARS = [1800, 1901, 1969, 1970, 2024, 2038, 2100, 2400, 9000]


def random_date(rng):
    if rng.random() < 0.5:
        return rng.choice(EDGE_DATES)
    kind = rng.choice('JnM')
    if kind == 'J':
        return ('J', rng.randint(1, 365))
    if kind == 'n':
        return ('n', rng.randint(0, 365))
    return ('M', rng.randint(1, 12), rng.randint(1, 5), rng.randint(0, 6))


def random_time(rng):
    if rng.random() < 0.6:
        return rng.choice(EXTREME_TIMES)
    return rng.randint(-167 * 3600, 167 * 3600)


def random_offset(rng):
    """Seconds west of UTC, within 24:59:59 either way."""
    choice = rng.random()
    if choice < 0.3:
        return rng.choice([-24 * 3600, -23 * 3600 - 59 * 60 - 59, -12 * 3600, 0, 5 * 3600,
                           24 * 3600, 24 * 3600 + 59 * 60 + 59, -(24 * 3600 + 59 * 60 + 59)])
    if choice < 0.6:
        return rng.randint(-24, 24) * 3600
    return rng.randint(-(24 * 3600 + 59 * 60 + 59), 24 * 3600 + 59 * 60 + 59)


def random_name(rng):
    if rng.random() < 0.7:
        return ''.join(rng.choice('ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz')
                       for _ in range(rng.randint(3, 5)))
    return '<' + ''.join(rng.choice('ABCXYZ0123456789+-') for _ in range(rng.randint(3, 6))) + '>'


def random_rule(rng):
    std_west = random_offset(rng)
    text = random_name(rng) + clock_text(std_west, rng.random() < 0.2)
    if rng.random() < 0.05:
        return Rule(text, -std_west)
    text += random_name(rng)
    dst_west = std_west - 3600
    if rng.random() < 0.5:
        dst_west = random_offset(rng)
        text += clock_text(dst_west, rng.random() < 0.2)
    if rng.random() < 0.05:  # no dates: the United States' own
        start, end = (('M', 3, 2, 0), 7200), (('M', 11, 1, 0), 7200)
    else:
        start, end = (random_date(rng), random_time(rng)), (random_date(rng), random_time(rng))
        for date, time in (start, end):
            text += ',' + date_text(date)
            if time != 7200 or rng.random() < 0.5:
                text += '/' + clock_text(time)
    return Rule(text, -std_west, -dst_west, start, end)


def main():
    check_the_model()
    rng = random.Random(20261226)
    print('// Generated by tests/data/rule_changes.py: rule strings with extreme times,')
    print('// instants around their changes and the offset east of UTC there.')
    for n in range(240):
        rule = random_rule(rng)
        year = YEARS[n % len(YEARS)]
        instants = {utc_of(year, 1, 1), utc_of(year, 12, 31, 23, 59, 59),
                    utc_of(year, 7, 1, 12)}
        if rule.daylight is not None:
            for y in (year - 1, year):
                for at, _ in rule.changes(y):
                    instants.update({at - 1, at})
        entries = ', '.join(f'{{{t}, {rule.offset(t)}}}' for t in sorted(instants))
        text = rule.text.replace('\\', '\\\\').replace('"', '\\"')
        print(f'{{"{text}", {{{entries}}}}},')


if __name__ == '__main__':
    main()
