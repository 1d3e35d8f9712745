#!/usr/bin/env bash
# The Wine prefix of the suite's own and the one wineserver that serves the
# whole suite (CTest's wine fixture): started before the first Windows
# test, ended after the last. Left to itself Wine ends its server three
# seconds after its last client, and a run starting as it goes away fails
# ("wine client error: recvmsg: Connection reset by peer"); one persistent
# server for the suite leaves no such moment.
#   wine_server.sh start WINE WINESERVER   (WINEPREFIX set)
#   wine_server.sh stop WINESERVER
set -u
[ -n "${WINEPREFIX:-}" ] || { echo "FAIL: no WINEPREFIX of the suite's own"; exit 1; }
case $1 in
  start)
    wine=$2 server=$3
    mkdir -p "$WINEPREFIX"
    # A server left on this prefix by a suite that was broken off goes
    # first, with the programs it served.
    "$server" -k 2>/dev/null
    "$server" -w 2>/dev/null
    # The server and Wine's services outlive this script, holding whatever
    # output they were given: a log file, never CTest's pipe.
    log=$WINEPREFIX.log
    if ! "$server" -p > "$log" 2>&1; then
      echo "FAIL: $server -p did not start a wineserver:"
      cat "$log"
      exit 1
    fi
    if ! "$wine" wineboot --init >> "$log" 2>&1; then
      echo "FAIL: wineboot --init failed:"
      cat "$log"
      exit 1
    fi
    echo "wineserver started for $WINEPREFIX" ;;
  stop)
    server=$2
    if ! "$server" -k; then
      echo "FAIL: no wineserver was left to end: it ended during the suite"
      exit 1
    fi
    "$server" -w 2>/dev/null
    echo "wineserver ended" ;;
  *) echo "usage: wine_server.sh start WINE WINESERVER | stop WINESERVER"; exit 2 ;;
esac
