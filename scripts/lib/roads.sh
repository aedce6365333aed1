# shellcheck shell=bash
# The roads of calls by which a Windows program reaches the thread library's waits, read from its
# objects and its link map: what scripts/check-windows-programs judges by, and its tests draw.

# What may lose its wake-up or never run (docs/windows.md): a wait on the thread library's condition
# variable, and a thread that it lets go.
thread_library_waits='pthread_cond_wait pthread_cond_timedwait pthread_cond_timedwait_relative_np pthread_detach'

# The one road to a wait that a program may take, step by step. Emulated thread-local storage
# creates its key once, under the thread library's lock of keys, whose writer waits on the condition
# variable while a thread that is ending holds it for reading; every program creates that key before
# main begins, and so before any thread of ours starts (base/windows/static_guard.cpp). A step is a
# function, or the part of a member's section that comes before its first function symbol.
accepted_road='__emutls_get_address emutls.o:.text pthread_key_create pthread_rwlock_wrlock pthread_cond_wait'
# The sections of the map that create the key first: the function, and its place among the
# constructors that run before main.
key_first=("static_guard.cpp.obj:(.text\$_ZN12_GLOBAL__N_123create_thread_local_keyEv)"
  'static_guard.cpp.obj:(.ctors.65434)')

# Prints "MEMBER SECTION FUNCTION" for each function of the objects and archives named, and
# "MEMBER SECTION FUNCTION CALLEE" for each function that it calls, jumps to or takes the address
# of; a table of data, such as a virtual table, counts as a function that calls what it holds. A
# function runs from its symbol to the next one, so that a member whose code is one section, as
# libwinpthread's are, is read function by function, and what comes before a section's first
# function symbol counts as one function. A name that is its member's alone is named MEMBER:NAME,
# and that part of a section MEMBER:SECTION.
function_calls() {
  awk '
    function hex(text, i, n) {
      sub(/^0x/, "", text)
      for (i = 1; i <= length(text); i++) n = n * 16 + index("0123456789abcdef", substr(text, i, 1)) - 1
      return n
    }
    function node(name) { return (member SUBSEP name) in local ? member ":" name : name }
    function section_symbol(name) { return name ~ /^\.(text|rdata|data|bss|xdata|pdata|tls|CRT|ctors|dtors)/ }
    function refer(callee) { if (callee != caller) print member, section, caller, callee }
    # A spot OFFSET bytes into a section of several functions is settled once all their starts are
    # known.
    function refer_to_spot(spot_section, offset) {
      spots[++spot_count] = member SUBSEP section SUBSEP caller SUBSEP spot_section SUBSEP offset
    }
    # OFFSET is known for a reference from code alone. Functions of a section of their own, named
    # after its symbol, are referred to by the section.
    function refer_to_symbol(name, offset) {
      if (name ~ /^__imp_/) return
      if (!section_symbol(name)) refer(node(name))
      else if (index(name, "$")) refer(node(substr(name, index(name, "$") + 1)))
      else if (name ~ /^\.text/ && offset != "") refer_to_spot(name, offset)
    }
    # An instruction without a relocation refers to a spot of its own section.
    function settle() {
      if (target != "") refer_to_spot(section, target)
      target = ""
    }
    FNR == 1 { pass++ }
    /:\tfile format / {
      settle()
      member = $1; sub(/:$/, "", member)
      if (member ~ /\)$/) { sub(/^.*\(/, "", member); sub(/\)$/, "", member) }
      section = ""
      next
    }
    # The first pass reads the symbols, and what the tables of data refer to.
    pass == 1 && /^\[ *[0-9]+\]\(sec/ {
      kind = $0; sub(/.*\(ty +/, "", kind); sub(/\).*/, "", kind)
      class = $0; sub(/.*\(scl +/, "", class); sub(/\).*/, "", class)
      if (kind == "20") function_symbol[member, $NF] = 1
      if (class == "3" && !section_symbol($NF)) local[member, $NF] = 1
      next
    }
    pass == 1 && /^RELOCATION RECORDS FOR \[/ {
      section = substr($4, 2, length($4) - 3)
      if (section ~ /^\.(text|debug|pdata|xdata)/) section = ""
      else caller = index(section, "$") ? node(substr(section, index(section, "$") + 1)) : member ":" section
      next
    }
    pass == 1 && section != "" && NF == 3 && $1 ~ /^[0-9a-f]+$/ { refer_to_symbol($3, ""); next }
    pass == 1 { next }
    # The second pass reads the code.
    /^Disassembly of section / { settle(); section = $4; sub(/:$/, "", section); caller = ""; next }
    /^[0-9a-f]+ <.*>:$/ {
      name = substr($2, 2, length($2) - 3)
      if ((member, name) in function_symbol) caller = node(name)
      else if (caller == "") caller = member ":" section
      else next
      # mawk mistakes an increment within a subscript of SUBSEP.
      count = ++start_count[member, section]
      starts[member, section, count] = hex($1)
      owners[member, section, count] = caller
      print member, section, caller
      next
    }
    /^ +[0-9a-f]+:[ \t]/ {
      settle()
      if (match($0, /0x[0-9a-f]+ <[^<>]*>$/)) target = hex(substr($0, RSTART, index(substr($0, RSTART), " ") - 1))
      next
    }
    # The relocation of the instruction above. A displacement of 32 bits ends its instruction.
    /^\t\t[0-9a-f]+:  IMAGE_REL_/ {
      offset = ""
      if (target != "") offset = target - hex(substr($1, 1, length($1) - 1)) - 4
      target = ""
      refer_to_symbol($NF, offset)
      next
    }
    END {
      settle()
      for (i = 1; i <= spot_count; i++) {
        split(spots[i], spot, SUBSEP)
        member = spot[1]; section = spot[2]; caller = spot[3]; found = ""
        for (j = 1; j <= start_count[member, spot[4]]; j++)
          if (starts[member, spot[4], j] <= spot[5] + 0) found = owners[member, spot[4], j]
        if (found != "") refer(found)
      }
    }' <(llvm-objdump-19 -t -r "$@") <(llvm-objdump-19 -d -r --no-show-raw-insn "$@")
}

# Prints "OBJECT ROAD" for each reference that a section of ours that the link map kept makes to a
# function from which a road leads to a wait, the road being one of the shortest. A function that
# an object of ours defines replaces the library's, as our guards of statics do.
#
#   waits_of_ours MAP LIBRARY_CALLS OUR_CALLS
#
# The CALLS are what function_calls printed. The map names each object as it was given, and an
# archive's member by its file name alone, so two members of that name in different archives are
# both counted.
waits_of_ours() {
  local key_created=1 section
  for section in "${key_first[@]}"; do
    grep -qF " $section" "$1" || key_created=0
  done
  awk -v waits="$thread_library_waits" -v accepted_road="$accepted_road" -v key_created="$key_created" '
    function road(name, text) {
      for (text = name; name in next_step; text = text " → " name) name = next_step[name]
      return text
    }
    # Finds, from the waits backwards, each function from which a road leads to one, but none that
    # runs through SKIPPED, and its next step on a shortest road.
    function close_over(skipped, n, i, j, m, more) {
      split("", next_step); split("", waiting)
      n = split(waits, queue, " ")
      for (i = 1; i <= n; i++) waiting[queue[i]] = 1
      for (i = 1; i <= n; i++) {
        m = split(callers[queue[i]], more, " ")
        for (j = 1; j <= m; j++)
          if (!(more[j] in waiting) && !(more[j] in ours) && more[j] != skipped) {
            waiting[more[j]] = 1; next_step[more[j]] = queue[i]; queue[++n] = more[j]
          }
      }
    }
    FILENAME == ARGV[1] {
      if (/:\([^()]*\)$/) { sub(/^ *[0-9a-f]+ +[0-9a-f]+ +[0-9]+ +/, ""); kept[$0] = 1 }
      next
    }
    FILENAME == ARGV[2] {
      if (NF == 4 && !(($3, $4) in edge)) {
        edge[$3, $4] = 1; callers[$4] = callers[$4] " " $3; callees[$3] = callees[$3] " " $4
      }
      next
    }
    !(($1 ":(" $2 ")") in kept) { next }
    { any = 1; ours[$3] = 1 }
    NF == 4 { references[$1 " " $4] = $4 }
    END {
      if (!any) exit 2
      # The accepted road is open only in a program that creates the key first, and only where each
      # road from its first step to a wait is that one: where no step calls elsewhere a function
      # from which a road leads to a wait, other than back through the first step.
      n = split(accepted_road, step, " ")
      close_over(step[1])
      for (i = n - 1; i >= 1; i--) {
        m = split(callees[step[i]], more, " ")
        for (j = 1; j <= m; j++)
          if (more[j] == step[i + 1] ? off_road : more[j] in waiting) off_road = 1
      }
      if (!key_created || off_road) close_over("")
      for (reference in references)
        if (references[reference] in waiting && !(references[reference] in ours))
          print substr(reference, 1, index(reference, " ")) road(references[reference])
    }' "$@" | sort -u
}
