#!/bin/sh
# Writes a manual page of zkzk-cli, and its bash completion, from templates,
# filling in the functions, options and exit statuses from the program's own
# --help in the page's language, so that neither can drift from what the
# command line takes.
#   generate-cli-docs.sh CLI LANGUAGE MAN_TEMPLATE MAN_OUT [COMPLETION_TEMPLATE COMPLETION_OUT]
# LANGUAGE is en (the help as written, in the C locale) or ja (the help in
# Japanese, chosen by the locale's name alone: no Japanese locale need be
# installed). The help's sections are told apart by their entries, not by
# their headings, which are translated: an option begins "  -", a function
# "  NAME  DIGIT", an exit status "  DIGIT".
# The help is read section by section rather than handed to help2man, which
# expects GNU-style help: it would print the value syntax as it stands
# ("BITS:{16,32}=32") instead of the choices and the default, break the
# wrapped function descriptions into stray paragraphs, and give neither the
# functions nor the exit statuses a section of their own.
set -eu
cli=$1 language=$2 man_in=$3 man_out=$4 completion_in=${5:-} completion_out=${6:-}
case $language in
  en) locale=C.UTF-8 ;;
  ja) locale=ja_JP.UTF-8 ;;
  *) echo "generate-cli-docs: no language $language" >&2; exit 1 ;;
esac

help=$(mktemp)
trap 'rm -f "$help"' EXIT
env -u LANGUAGE -u LC_MESSAGES LC_ALL=$locale LANG=$locale "$cli" --help >"$help"
version=$("$cli" --version | sed -n 's/^zkzk-cli //p')
[ -n "$version" ] || { echo "generate-cli-docs: zkzk-cli --version names no version" >&2; exit 1; }

# fill TEMPLATE MODE: MODE "man" or "completion"; the help arrives as the
# first file, the template as the second.
fill() {
  LC_ALL=C awk -v mode="$2" -v version="$version" -v language="$language" '
    function trim(s) { sub(/^ +/, "", s); sub(/ +$/, "", s); return s }
    function roff(s) {
      gsub(/\\/, "\\e", s)
      gsub(/-/, "\\-", s)
      if (s ~ /^[.\047]/) s = "\\&" s
      return s
    }
    # Two lines of a wrapped description, joined: Japanese runs on without
    # a space between.
    function joined(a, b) {
      if (language == "ja" && a ~ /[\200-\377]$/ && b ~ /^[\200-\377]/) return a b
      return a " " b
    }
    function sentence(s) {
      if (language == "ja") return s ~ /。$/ ? s : s "。"
      return s ~ /\.$/ ? s : s "."
    }
    # --- the help ---
    FNR == NR {
      if ($0 == "") { section = ""; next }
      # A heading: its section is known by its first entry.
      if ($0 !~ /^ /) { section = $0 ~ /:$/ ? "pending" : ""; next }
      if (section == "pending") {
        if ($0 ~ /^  -/) section = "options"
        else if ($0 ~ /^  [a-z][a-z-]* +[0-9]+  /) section = "functions"
        else if ($0 ~ /^  [0-9]+  /) section = "exit"
        else section = ""
      }
      if (section == "options") {
        if ($0 ~ /^  -/) {
          line = substr($0, 3)
          split_at = index(line, "  ")
          spec = split_at ? substr(line, 1, split_at - 1) : line
          desc = split_at ? trim(substr(line, split_at)) : ""
          n_opt++
          opt_desc[n_opt] = desc
          sp = index(spec, " ")
          names = sp ? substr(spec, 1, sp - 1) : spec
          value = sp ? substr(spec, sp + 1) : ""
          opt_names[n_opt] = names
          type = value; choices = ""; dflt = ""
          if (match(value, /\{[^}]*\}/)) {
            choices = substr(value, RSTART + 1, RLENGTH - 2)
            gsub(/,/, " ", choices)
          }
          if (match(value, /=[^}]*$/)) dflt = substr(value, RSTART + 1)
          sub(/[:=].*/, "", type)
          opt_type[n_opt] = type; opt_choices[n_opt] = choices; opt_default[n_opt] = dflt
        } else if (n_opt) {
          opt_desc[n_opt] = trim(joined(opt_desc[n_opt], trim($0)))
        }
      } else if (section == "functions") {
        if ($0 ~ /^  [^ ]/) {
          n_fun++
          fun_name[n_fun] = $1; fun_digit[n_fun] = $2
          line = $0
          sub(/^ *[^ ]+ +[^ ]+ +/, "", line)
          fun_desc[n_fun] = line
        } else if (n_fun) {
          fun_desc[n_fun] = joined(fun_desc[n_fun], trim($0))
        }
      } else if (section == "exit") {
        if ($0 ~ /^  [0-9]/) {
          n_exit++
          exit_code[n_exit] = $1
          line = $0
          sub(/^ *[0-9]+ +/, "", line)
          exit_desc[n_exit] = line
        } else if (n_exit) {
          exit_desc[n_exit] = joined(exit_desc[n_exit], trim($0))
        }
      }
      next
    }
    # --- the template ---
    {
      gsub(/@VERSION@/, version)
      if (mode == "man" && $0 == "@FUNCTIONS@") {
        for (i = 1; i <= n_fun; i++) {
          print ".TP"
          print ".BR " roff(fun_name[i]) " \" (" fun_digit[i] ")\""
          print roff(fun_desc[i])
        }
      } else if (mode == "man" && $0 == "@OPTIONS@") {
        for (i = 1; i <= n_opt; i++) {
          print ".TP"
          n = split(opt_names[i], parts, ",")
          head = ""
          for (j = 1; j <= n; j++) head = head (j > 1 ? " \", \" " : "") roff(parts[j])
          if (opt_type[i] != "") print ".BI " head " \" " opt_type[i] "\""
          else print ".BR " head
          text = sentence(opt_desc[i])
          if (opt_choices[i] != "") {
            c = opt_choices[i]; gsub(/ /, ", ", c)
            if (language == "ja") text = text opt_type[i] " は " c " のいずれか。"
            else text = text " " opt_type[i] " is one of " c "."
          }
          if (opt_default[i] != "") {
            if (language == "ja") text = text "既定値: " opt_default[i]
            else text = text " Default: " opt_default[i]
          }
          print roff(text)
        }
      } else if (mode == "man" && $0 == "@EXIT_STATUS@") {
        for (i = 1; i <= n_exit; i++) {
          print ".TP"
          print ".B " exit_code[i]
          print roff(exit_desc[i])
        }
      } else if (mode == "completion" && $0 ~ /@FUNCTIONS@/) {
        list = ""
        for (i = 1; i <= n_fun; i++) list = list (i > 1 ? " " : "") fun_name[i]
        line = $0; sub(/@FUNCTIONS@/, list, line); print line
      } else if (mode == "completion" && $0 ~ /@OPTIONS@/) {
        list = ""
        for (i = 1; i <= n_opt; i++) { names = opt_names[i]; gsub(/,/, " ", names); list = list (i > 1 ? " " : "") names }
        line = $0; sub(/@OPTIONS@/, list, line); print line
      } else if (mode == "completion" && $0 ~ /@VALUE_OPTIONS@/) {
        list = ""
        for (i = 1; i <= n_opt; i++) if (opt_type[i] != "") list = list (list != "" ? "|" : "") opt_names[i]
        line = $0; sub(/@VALUE_OPTIONS@/, list, line); print line
      } else if (mode == "completion" && $0 ~ /^ *@VALUE_CASES@$/) {
        indent = $0; sub(/@VALUE_CASES@/, "", indent)
        for (i = 1; i <= n_opt; i++) {
          if (opt_type[i] == "") continue
          if (opt_choices[i] != "")
            print indent opt_names[i] ") mapfile -t COMPREPLY < <(compgen -W \"" opt_choices[i] "\" -- \"$cur\") ;;"
          else if (opt_type[i] ~ /^(PATH|FILE|DIR)$/)
            print indent opt_names[i] ") compopt -o default; COMPREPLY=() ;;"
          else
            print indent opt_names[i] ") COMPREPLY=() ;;"
        }
      } else {
        print
      }
    }
    END {
      if (!n_fun || !n_opt || !n_exit) {
        print "generate-cli-docs: the help lists no functions, options or exit statuses" > "/dev/stderr"
        exit 1
      }
    }
  ' "$help" "$1"
}

# Debian installs manual pages compressed; Japanese text gets the points
# where groff may break its lines.
if [ "$language" = ja ]; then
  fill "$man_in" man | sed -f "$(dirname "$0")/ja-line-breaks.sed" >"$man_out.tmp"
else
  fill "$man_in" man >"$man_out.tmp"
fi
gzip -9n <"$man_out.tmp" >"$man_out"
rm -f "$man_out.tmp"
if [ -n "$completion_in" ]; then
  fill "$completion_in" completion >"$completion_out.tmp"
  mv "$completion_out.tmp" "$completion_out"
fi
