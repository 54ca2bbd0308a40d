// Check this map (F6, also in the Map menu), for Tiled 1.8 and later: saves the map, runs the
// project's command "Check this map" exactly as the project file beside the map states it, and
// shows what it says where Tiled shows answers, in the order it said it. Each FAIL line, and any
// refusal, becomes an error in the Issues view; activating one selects the cells it names and
// centres the view on the one that matters: for a play-through search that got stuck, the cause
// it names (a step, a ceiling, a gap) and the place it got stuck. The other lines go to the
// Console, and a passing check says so there in one line.
// scripts/edit-level puts this file in the project's extensions folder. Tiled 1.8 gives a script
// no hook on a command's output, so the script runs the command itself; it waits for it, and
// Tiled waits with it (a few seconds).
// Neither Tiled 1.8 nor 1.11 lets a script remove an issue, so each answer's errors say which
// check of this Tiled gave them (Tiled would fold a repeated error into the earlier one), and a
// check run while an earlier answer stands in the Issues view first posts a warning that every
// issue above it is out of date.
// When Tiled was closed on a map that the level tool refused or that failed the check,
// scripts/edit-level leaves the lines in last-check.txt beside the map, with the map's checksum
// and the name of the map they were made for: they come back as issues when that map opens
// again, and scripts/edit-level drops them once the map is exported afresh or changed.
var projectName = "terrain.tiled-project";
var commandName = "Check this map";
var lastCheckName = "last-check.txt";
var longestCheck = 300000; // ms: the check's own search ends well before
// The report's cells, in Tiled's form: "x 46, y 48 (line 49, column 47)".
var tiledCell = /\bx (\d+), y (\d+) \(line \d+, column \d+/;
// A level file's own 1-based place, which a refusal may name instead.
var levelPlace = /\bline (\d+), column (\d+)/;
// In a play-through search's FAIL, the place it got stuck follows the first, its cause the second.
var stuckMark = "nearest it gets: ";
var causeMark = ", where ";
// Statuses of the command: every line holds, a line fails, the map is refused.
var passes = 0;
var fails = 1;
var refused = 2;

// Whether issues of an earlier answer stand in the Issues view, and whether this Tiled has
// checked the map since it opened, which makes what was kept from the last close older still.
var answerStands = false;
var checksHere = 0;

function folderOf(path) {
    return path.substring(0, path.lastIndexOf("/"));
}

function nameOf(path) {
    return path.substring(path.lastIndexOf("/") + 1);
}

function cellOf(found) {
    return { x: Number(found[1]), y: Number(found[2]) };
}

function cellAfter(text, mark) {
    var at = text.indexOf(mark);
    var found = at < 0 ? null : tiledCell.exec(text.substring(at + mark.length));
    return found ? cellOf(found) : null;
}

// The cells a line names, the one to centre the view on first: the cause and the stuck place of
// a search that got stuck, else the one cell the line names, in Tiled's form or the level file's.
function cellsNamedIn(text) {
    var cause = cellAfter(text, causeMark);
    var stuck = cellAfter(text, stuckMark);
    if (cause) {
        return stuck ? [cause, stuck] : [cause];
    }
    if (stuck) {
        return [stuck];
    }
    var tiledPlace = tiledCell.exec(text);
    if (tiledPlace) {
        return [cellOf(tiledPlace)];
    }
    var place = levelPlace.exec(text);
    return place ? [{ x: Number(place[2]) - 1, y: Number(place[1]) - 1 }] : [];
}

function showCells(map, cells) {
    return function () {
        if (tiled.activeAsset !== map) {
            tiled.activeAsset = map;
        }
        map.selectedArea.set(Qt.rect(cells[0].x, cells[0].y, 1, 1));
        for (var i = 1; i < cells.length; ++i) {
            map.selectedArea.add(Qt.rect(cells[i].x, cells[i].y, 1, 1));
        }
        tiled.mapEditor.currentMapView.centerOn((cells[0].x + 0.5) * map.tileWidth,
                                                (cells[0].y + 0.5) * map.tileHeight);
    };
}

function report(map, line, when) {
    var cells = cellsNamedIn(line);
    tiled.error(line + "  (" + when + ")", cells.length > 0 ? showCells(map, cells) : null);
    answerStands = true;
}

function linesOf(text) {
    return text.split("\n").filter(function (line) { return line.length > 0; });
}

// The project's arguments as Tiled splits them: pieces in double quotes keep their spaces, and
// %mapfile is the map's path.
function argumentsOf(text, mapFile) {
    var pieces = text.match(/"[^"]*"|[^\s"]+/g) || [];
    return pieces.map(function (piece) {
        var bare = piece.charAt(0) === '"' ? piece.substring(1, piece.length - 1) : piece;
        return bare.split("%mapfile").join(mapFile);
    });
}

function projectCommand(map) {
    var path = folderOf(map.fileName) + "/" + projectName;
    if (!File.exists(path)) {
        return null;
    }
    var file = new TextFile(path, TextFile.ReadOnly);
    var project = JSON.parse(file.readAll());
    file.close();
    var commands = project.commands || [];
    for (var i = 0; i < commands.length; ++i) {
        if (commands[i].name === commandName) {
            return commands[i];
        }
    }
    return null;
}

function timeNow() {
    var now = new Date();
    return [now.getHours(), now.getMinutes(), now.getSeconds()].map(function (part) {
        return (part < 10 ? "0" : "") + part;
    }).join(":");
}

// Which of the command's lines are issues: a failing check's FAIL lines; a refusal's one line,
// its last; and for any other end, its last line, so that no failure goes unsaid.
function isIssue(line, index, lines, status) {
    if (status === passes) {
        return false;
    }
    if (status === fails && lines.some(function (each) { return each.indexOf("FAIL") === 0; })) {
        return line.indexOf("FAIL") === 0;
    }
    return index === lines.length - 1;
}

function checkThisMap() {
    var map = tiled.activeAsset;
    if (!map || !map.isTileMap) {
        tiled.alert("Check this map works on a map: open the working map first.");
        return;
    }
    var command = projectCommand(map);
    if (!command) {
        tiled.error("Check this map: no command \"" + commandName + "\" in " +
                    folderOf(map.fileName) + "/" + projectName, null);
        return;
    }
    if (map.modified) {
        tiled.trigger("Save");
    }
    checksHere += 1;
    var when = "check " + checksHere + ", " + timeNow();
    if (answerStands) {
        tiled.warn("Checked again (" + when + "): the issues of earlier checks, above, are out " +
                   "of date.", null);
    }
    answerStands = false;
    tiled.log("Checking " + map.fileName + "...");
    // One stream, so that the lines keep the order the check printed them in.
    var process = new Process();
    process.workingDirectory = command.workingDirectory;
    var started = process.start("/bin/sh", ["-c", "exec \"$0\" \"$@\" 2>&1", command.command]
        .concat(argumentsOf(command.arguments, map.fileName)));
    if (!started || !process.waitForFinished(longestCheck)) {
        tiled.error("Check this map: " + command.command + " did not run to its end", null);
        answerStands = true;
        return;
    }
    var lines = linesOf(process.readStdOut());
    lines.forEach(function (line, index) {
        if (isIssue(line, index, lines, process.exitCode)) {
            report(map, line, when);
        } else {
            tiled.log(line);
        }
    });
}

var action = tiled.registerAction("CheckThisMap", checkThisMap);
action.text = commandName;
action.shortcut = "F6";
tiled.extendMenu("Map", [{ separator: true }, { action: "CheckThisMap" }]);

// last-check.txt: the map's checksum and file name, the header for the Console, then the lines.
tiled.assetOpened.connect(function (asset) {
    if (!asset.isTileMap || !asset.fileName || checksHere > 0) {
        return;
    }
    var path = folderOf(asset.fileName) + "/" + lastCheckName;
    if (!File.exists(path)) {
        return;
    }
    var file = new TextFile(path, TextFile.ReadOnly);
    var lines = linesOf(file.readAll());
    file.close();
    if (lines.length < 3 || nameOf(lines[0].replace(/^\S+\s+/, "")) !== nameOf(asset.fileName)) {
        return;
    }
    tiled.log(lines[1]);
    lines.slice(2).forEach(function (line) { report(asset, line, "when Tiled last closed"); });
});
