#!/usr/bin/env bash
# The window as the desktop knows it, under a real window manager (openbox): its class,
# WM_CLASS "vornelt", "Vornelt", by which task bars, docks and Alt-Tab match it to the
# menu entry (StartupWMClass=Vornelt); a per-application rule of openbox's by that class
# and instance name (here: the window on every desktop) taking effect, which it does only
# when the class is there when openbox first looks, at the window's first map; and its
# icon, _NET_WM_ICON, holding at least the 16, 32 and 48 px sizes task bars use, each size
# the menu icon's picture: the smallest of packaging/icons/vornelt-*.png whose side is a
# multiple of it, scaled down by ImageMagick's box average, within one step per channel
# (the rounding). Escape still ends it with status 0, nothing printed.
#
# Run against a program that sets no class (or sets it only after its first map), the
# class row or the rule row fails.
# Usage: identity.sh PROGRAM   (under scripts/with-openbox.sh, openbox reading
# identity.rc.xml: two desktops and that rule)
set -euo pipefail
source "$(dirname "$0")/../../scripts/x-session.sh"
program=$1
icons=$(cd "$(dirname "$0")/../../packaging/icons" && pwd)

VT_LOGS_DIR=${VT_LOGS_DIR:-$(mktemp -d /tmp/vornelt-logs.XXXXXX)}

# --- Checks, each leaving what it saw in VT_SEEN

has_class() {
  local prop
  prop=$(xprop -id "$VT_WIN" WM_CLASS 2>&1)
  VT_SEEN="xprop: $prop"
  [[ "$prop" == 'WM_CLASS(STRING) = "vornelt", "Vornelt"' ]]
}
# openbox's rule put the window on every desktop: _NET_WM_DESKTOP 0xFFFFFFFF (without the
# rule, 0: the current one).
rule_applied() {
  local prop
  prop=$(xprop -id "$VT_WIN" _NET_WM_DESKTOP 2>&1)
  VT_SEEN="xprop: $prop"
  [[ "$prop" == "_NET_WM_DESKTOP(CARDINAL) = 4294967295" ]]
}
# _NET_WM_ICON: width, height and width x height 0xAARRGGBB pixels, for each size. Each
# size is compared with its menu icon scaled by ImageMagick; VT_SEEN lists the sizes, their
# sources and the largest difference of a channel.
icon_matches() {
  local raw
  raw=$(xprop -id "$VT_WIN" -notype -f _NET_WM_ICON 32c ' = $0+\n' _NET_WM_ICON 2>&1)
  if [[ "$raw" != "_NET_WM_ICON = "* ]]; then
    VT_SEEN="xprop: ${raw:0:200}"
    return 1
  fi
  local -a values
  read -r -a values <<<"$(sed 's/^_NET_WM_ICON = //; s/,//g' <<<"$raw")"
  local at=0 total=${#values[@]} sizes=" " seen="" width height count source best file side worst
  while (( at + 2 <= total )); do
    width=${values[at]} height=${values[at + 1]}
    count=$(( width * height ))
    if (( width != height || width < 1 || at + 2 + count > total )); then
      VT_SEEN="$seen; a ${width} x ${height} icon with $(( total - at - 2 )) values left"
      return 1
    fi
    source="" best=0
    for file in "$icons"/vornelt-*.png; do
      side=${file##*/vornelt-} side=${side%.png}
      if (( side % width == 0 && (best == 0 || side < best) )); then best=$side source=vornelt-$side.png; fi
    done
    if [[ -z $source ]]; then
      VT_SEEN="$seen; a $width px icon that no menu icon's side is a multiple of"
      return 1
    fi
    printf '%s\n' "${values[@]:at + 2:count}" >"$VT_LOGS_DIR/icon-$width.argb"
    convert "$icons/$source" -scale "${width}x${height}" -depth 8 rgba:- | od -An -v -tu1 |
      tr -s ' ' '\n' | sed '/^$/d' >"$VT_LOGS_DIR/icon-$width.expected"
    # The largest difference of a channel, or "count" when the numbers of pixels differ.
    worst=$(awk 'NR == FNR { e[NR - 1] = $1; n = NR; next }
      { p = FNR - 1; v = $1
        c[0] = int(v / 65536) % 256; c[1] = int(v / 256) % 256; c[2] = v % 256; c[3] = int(v / 16777216)
        for (k = 0; k < 4; k++) { d = c[k] - e[4 * p + k]; if (d < 0) d = -d; if (d > w) w = d } m = FNR }
      END { print (m * 4 == n ? w + 0 : "count") }' \
      "$VT_LOGS_DIR/icon-$width.expected" "$VT_LOGS_DIR/icon-$width.argb")
    seen+="${seen:+, }$width px (from $source, off by $worst)"
    [[ $worst == [01] ]] || { VT_SEEN="icons $seen"; return 1; }
    sizes+="$width "
    at=$(( at + 2 + count ))
  done
  VT_SEEN="icons $seen; $(( total - at )) values left over"
  (( at == total )) && [[ $sizes == *" 16 "* && $sizes == *" 32 "* && $sizes == *" 48 "* ]]
}

VT_ROWS_START=$SECONDS
vt_start "$program"
vt_wait_window 60

vt_row "WM_CLASS \"vornelt\", \"Vornelt\"" 10 has_class
vt_row "openbox's rule for class Vornelt, name vornelt applied: on every desktop" 10 rule_applied
vt_row "_NET_WM_ICON: 16, 32 and 48 px (at least), each the menu icon's picture" 10 icon_matches

vt_escape 30
vt_row "Escape: ends with status 0 about 2 s later, nothing printed" 0 vt_ended_quietly 1 10

vt_note "$(( SECONDS - VT_ROWS_START )) s from start to end"
vt_rows_verdict
