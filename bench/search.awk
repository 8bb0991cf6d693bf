# The work of a piped threadfind session done in awk: load BOLTSPEC.DAT (the first file) by its
# markers and fixed columns, then for each query line of the second file ("option value error")
# print the same prompts, heading and matching records, byte for byte, as the program does.
# The fixed texts are given with -v by compare.py: menu, choice (the choice prompt and its line
# end), heading, and ask_a to ask_d (each option's two prompts).
BEGIN {
    ws = "[ \t\n\v\f\r]"
    ask["a"] = ask_a
    ask["b"] = ask_b
    ask["c"] = ask_c
    ask["d"] = ask_d
    n = 0
    indata = 0
    done = 0
}

FNR == NR {
    if (done) next
    line = $0
    sub("^" ws "+", "", line)
    sub(ws "+$", "", line)
    if (index(line, "STARTOFDATA")) { indata = 1; next }
    if (!indata) next
    if (index(line, "ENDOFDATA")) { done = 1; next }
    if (line == "" || substr(line, 1, 1) == ";") next
    name[n] = substr(line, 1, 12)
    din[n] = substr(line, 13, 6) + 0
    dmm[n] = substr(line, 21, 7) + 0
    tpi[n] = substr(line, 29, 6) + 0
    pmm[n] = substr(line, 36, 6) + 0
    n++
    next
}

FNR == 1 { printf "%s%s", menu, choice }

{
    opt = $1
    v = $2 + 0
    t = ($3 + 0) * 0.01
    lo = 1.0 - t
    hi = t + 1.0
    printf "%s%s", ask[opt], heading
    if (opt == "a") {
        for (i = 0; i < n; i++) if (v >= lo * din[i] && v <= hi * din[i]) hit(i)
    } else if (opt == "b") {
        for (i = 0; i < n; i++) if (v >= lo * dmm[i] && v <= hi * dmm[i]) hit(i)
    } else if (opt == "c") {
        for (i = 0; i < n; i++) if (v >= lo * tpi[i] && v <= hi * tpi[i]) hit(i)
    } else {
        for (i = 0; i < n; i++) if (v >= lo * pmm[i] && v <= hi * pmm[i]) hit(i)
    }
    printf "%s", choice
}

function hit(i) {
    printf "%3d:  %s, %.4f, %.4f, %.4f, %.4f\n", i, name[i], din[i], tpi[i], dmm[i], pmm[i]
}
