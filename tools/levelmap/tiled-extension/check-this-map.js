// Play this map (F5) and Check this map (F6), both also in the Map menu, for Tiled 1.8 and later.
// Neither saves the designer's map: each writes a copy of the map as Tiled shows it now, with
// Tiled's own TMX writer, beside the map (so the tileset's relative path holds), and runs the
// project's command of its name exactly as the project file beside the map states it, on that
// copy. So Save, Discard and Undo mean what they say.
// Check this map asks its command to wait for the verdict and shows what it says where Tiled shows
// answers, in the order it said it. Each FAIL line, and any refusal, becomes an error in the Issues
// view, and the tightest place the route clears a warning; activating one centres the view on the
// place it names: for a play-through search that got stuck, the cause it names (a step, a
// ceiling, a gap), or else the place it got stuck. The other lines go to the Console, and a
// passing check says so there in one line. A check that ran then shows the route its search found
// (the best one so far, for a failing check) on the map's object layer "route the check found".
// Tiled puts every change of the tile selection on the map's undo history, and marks the map
// changed, so activating an issue selects no tiles: it centres the view, and selects the tightest
// place's point, objects being selected apart from the history. The route is the one change a
// check makes to the map, one step of its own on the history ("Show the route the check found"),
// and none when the route is the one the map already shows.
// scripts/edit-level puts this file in the project's extensions folder. Tiled 1.8 gives a script
// no hook on a command's output, so the script runs the commands itself; it waits for each, and
// Tiled waits with it (a few seconds for a check).
// Neither Tiled 1.8 nor 1.11 lets a script remove an issue, so each answer's issues say which
// check of this Tiled gave them (Tiled would fold a repeated error into the earlier one), and a
// check run while an earlier answer stands in the Issues view first posts a warning that every
// issue above it is out of date.
// When Tiled was closed on a map that the level tool refused or that failed the check,
// scripts/edit-level leaves the lines in last-check.txt beside the map, with the map's checksum
// and the name of the map they were made for: they come back as issues when that map opens
// again, and scripts/edit-level drops them once the map is exported afresh or changed.
var projectName = "terrain.tiled-project";
var playName = "Play this map";
var checkName = "Check this map";
// Without it, the check command starts the check apart and returns at once; with it, it prints the
// report's lines and ends with the verdict.
var waitArgument = "--wait";
var lastCheckName = "last-check.txt";
var routeFileName = "route.json";
var routeLayerName = "route the check found";
var routeStep = "Show the route the check found";
var tightestName = "tightest place";
// The copies each command works on: dot-files, which neither the import nor scripts/edit-level
// ever takes for the designer's map, one for each command so a play never reads a check's.
var playCopyName = ".play-this-map.tmx";
var checkCopyName = ".check-this-map.tmx";
var longestPlay = 60000; // ms: the play command returns once its game is started apart
var longestCheck = 300000; // ms: the check's own search ends well before
var longestStop = 5000; // ms for a command that ran too long to end once it is killed
// The report's cells, in Tiled's form: "x 46, y 48 (line 49, column 47)".
var tiledCell = /\bx (\d+), y (\d+) \(line \d+, column \d+/;
// A level file's own 1-based place, which a refusal may name instead.
var levelPlace = /\bline (\d+), column (\d+)/;
// In a play-through search's FAIL, the place it got stuck follows the first, its cause the second.
var stuckMark = "nearest it gets: ";
var causeMark = ", where ";
// Statuses of the commands: every line holds, a line fails; any other is a refusal or worse.
var passes = 0;
var fails = 1;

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

// The cell a line is about: the cause of a search that got stuck, else where it got stuck, else
// the one cell the line names, in Tiled's form or the level file's; null for none.
function cellNamedIn(text) {
    var cause = cellAfter(text, causeMark) || cellAfter(text, stuckMark);
    if (cause) {
        return cause;
    }
    var tiledPlace = tiledCell.exec(text);
    if (tiledPlace) {
        return cellOf(tiledPlace);
    }
    var place = levelPlace.exec(text);
    return place ? { x: Number(place[2]) - 1, y: Number(place[1]) - 1 } : null;
}

function showOnMap(map, x, y) {
    if (tiled.activeAsset !== map) {
        tiled.activeAsset = map;
    }
    tiled.mapEditor.currentMapView.centerOn(x, y);
}

function showCell(map, cell) {
    return function () {
        showOnMap(map, (cell.x + 0.5) * map.tileWidth, (cell.y + 0.5) * map.tileHeight);
    };
}

function routeLayersOf(map) {
    var found = [];
    for (var i = 0; i < map.layerCount; ++i) {
        var layer = map.layerAt(i);
        if (layer.isObjectLayer && layer.name === routeLayerName) {
            found.push({ layer: layer, index: i });
        }
    }
    return found;
}

function tightestPointOf(map) {
    var layers = routeLayersOf(map);
    for (var i = 0; i < layers.length; ++i) {
        var objects = layers[i].layer.objects;
        for (var j = 0; j < objects.length; ++j) {
            if (objects[j].name === tightestName) {
                return objects[j];
            }
        }
    }
    return null;
}

// The route's own point where the map shows one, selected as objects are, apart from the undo
// history; selecting it makes its layer the current one, which the designer's brush is on.
function showTightest(map, cell) {
    return function () {
        var point = tightestPointOf(map);
        if (!point) {
            showCell(map, cell)();
            return;
        }
        var current = map.currentLayer;
        map.selectedObjects = [point];
        map.currentLayer = current;
        showOnMap(map, point.x, point.y);
    };
}

// The report's line for it follows the verdict's column, as its every line does: "ok    tightest
// place: x 84, y 58 ...".
function isTightest(line) {
    return line.replace(/^(ok|FAIL)\s+/, "").indexOf(tightestName) === 0;
}

function report(map, line, when) {
    var text = line + "  (" + when + ")";
    if (isTightest(line)) {
        var place = tiledCell.exec(line);
        tiled.warn(text, place ? showTightest(map, cellOf(place)) : null);
    } else {
        var cell = cellNamedIn(line);
        tiled.error(text, cell ? showCell(map, cell) : null);
    }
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

// The command of that name in the project file beside the map; null, said in Issues, for none.
function projectCommand(map, name) {
    var path = folderOf(map.fileName) + "/" + projectName;
    var commands = [];
    if (File.exists(path)) {
        var file = new TextFile(path, TextFile.ReadOnly);
        commands = JSON.parse(file.readAll()).commands || [];
        file.close();
    }
    for (var i = 0; i < commands.length; ++i) {
        if (commands[i].name === name) {
            return commands[i];
        }
    }
    tiled.error(name + ": no command \"" + name + "\" in " + path, null);
    return null;
}

function timeNow() {
    var now = new Date();
    return [now.getHours(), now.getMinutes(), now.getSeconds()].map(function (part) {
        return (part < 10 ? "0" : "") + part;
    }).join(":");
}

// Which of a command's lines are issues: the tightest place, whatever the verdict; a failing
// check's FAIL lines; a refusal's one line, its last; and for any other end, its last line, so
// that no failure goes unsaid.
function isIssue(line, index, lines, status) {
    if (isTightest(line)) {
        return true;
    }
    if (status === passes) {
        return false;
    }
    if (status === fails && lines.some(function (each) { return each.indexOf("FAIL") === 0; })) {
        return line.indexOf("FAIL") === 0;
    }
    return index === lines.length - 1;
}

function openMap(name) {
    var map = tiled.activeAsset;
    if (!map || !map.isTileMap || !map.fileName) {
        tiled.alert(name + " works on a map: open the working map first.");
        return null;
    }
    return map;
}

// The map as Tiled shows it, written beside it under the copy's name; null, said in Issues, when
// Tiled cannot write it.
function copyOf(map, copyName, name) {
    var copy = folderOf(map.fileName) + "/" + copyName;
    var failed = tiled.mapFormat("tmx").write(map, copy);
    if (failed) {
        tiled.error(name + ": cannot write the map as Tiled shows it to " + copy + ": " + failed,
                    null);
        return null;
    }
    return copy;
}

// Runs the command on the copy, with both its streams in one so that the lines keep the order it
// printed them in, and returns its status and lines, with the copy named as the map it stands
// for; null, said in Issues, when it did not run to its end. One that runs too long is ended:
// Tiled 1.8 crashes on quitting while a process it started still runs.
function runOn(map, copy, command, more, longest) {
    var process = new Process();
    process.workingDirectory = command.workingDirectory;
    var started = process.start("/bin/sh", ["-c", "exec \"$0\" \"$@\" 2>&1", command.command]
        .concat(argumentsOf(command.arguments, copy), more));
    if (!started || !process.waitForFinished(longest)) {
        if (started) {
            process.kill();
            process.waitForFinished(longestStop);
        }
        tiled.error(command.name + ": " + command.command + " did not run to its end", null);
        return null;
    }
    var lines = linesOf(process.readStdOut()).map(function (line) {
        return line.split(copy).join(map.fileName).split(nameOf(copy)).join(nameOf(map.fileName));
    });
    return { status: process.exitCode, lines: lines };
}

function playThisMap() {
    var map = openMap(playName);
    var command = map && projectCommand(map, playName);
    var copy = command && copyOf(map, playCopyName, playName);
    var run = copy && runOn(map, copy, command, [], longestPlay);
    if (!run) {
        return;
    }
    var when = "play, " + timeNow();
    run.lines.forEach(function (line, index) {
        if (run.status !== passes && index === run.lines.length - 1) {
            report(map, line, when);
        } else {
            tiled.log(line);
        }
    });
}

function finite(value) {
    return typeof value === "number" && isFinite(value);
}

function isPoint(value) {
    return Array.isArray(value) && value.length === 2 && finite(value[0]) && finite(value[1]);
}

function arePoints(value) {
    return Array.isArray(value) && value.every(isPoint);
}

var legNames = { right: "route to the right end", left: "route to the left end" };

// The route file's route, when it is one: legs toward an end, each with its path, jumps and runs
// as points in the level's cells, and the tightest place or null.
function isRoute(route) {
    var tightest = route && route.tightest;
    return route !== null && typeof route === "object" && Array.isArray(route.legs) &&
        route.legs.every(function (leg) {
            return leg !== null && typeof leg === "object" && legNames.hasOwnProperty(leg.toward) &&
                arePoints(leg.path) && arePoints(leg.jumps) && arePoints(leg.runs);
        }) &&
        (tightest === null || (typeof tightest === "object" && finite(tightest.x) &&
                               finite(tightest.y)));
}

function pointObject(map, name, at) {
    var object = new MapObject(MapObject.Point, name);
    object.x = at[0] * map.tileWidth;
    object.y = at[1] * map.tileHeight;
    return object;
}

// The layer the route is shown on, locked: the designer paints around it, never on it.
function routeLayer(map, route) {
    var layer = new ObjectGroup(routeLayerName);
    route.legs.forEach(function (leg) {
        if (leg.path.length < 2) {
            return;
        }
        var line = pointObject(map, legNames[leg.toward], leg.path[0]);
        line.shape = MapObject.Polyline;
        line.polygon = leg.path.map(function (at) {
            return Qt.point(at[0] * map.tileWidth - line.x, at[1] * map.tileHeight - line.y);
        });
        layer.addObject(line);
    });
    route.legs.forEach(function (leg) {
        leg.jumps.forEach(function (at) { layer.addObject(pointObject(map, "jump", at)); });
        leg.runs.forEach(function (at) { layer.addObject(pointObject(map, "run", at)); });
    });
    if (route.tightest) {
        layer.addObject(pointObject(map, tightestName, [route.tightest.x, route.tightest.y]));
    }
    layer.locked = true;
    return layer;
}

function objectsOf(layer) {
    return JSON.stringify(layer.objects.map(function (object) {
        var points = object.shape === MapObject.Polyline ? object.polygon : [];
        return [object.name, object.shape, object.x, object.y, points.map(function (point) {
            return [point.x, point.y];
        })];
    }));
}

// Right above the terrain, under the starts and the designer's own markers.
function aboveTheTerrain(map) {
    for (var i = 0; i < map.layerCount; ++i) {
        if (map.layerAt(i).isTileLayer) {
            return i + 1;
        }
    }
    return map.layerCount;
}

// The route layer replaced by the one the route file holds, as one step of the undo history, or
// left as it is when it already shows that route.
function showRoute(map, route) {
    var layer = routeLayer(map, route);
    var shown = routeLayersOf(map);
    if (shown.length === 1 && shown[0].layer.locked && objectsOf(shown[0].layer) === objectsOf(layer)) {
        return;
    }
    var current = map.currentLayer;
    map.macro(routeStep, function () {
        for (var i = shown.length - 1; i >= 0; --i) {
            map.removeLayerAt(shown[i].index);
        }
        map.insertLayerAt(aboveTheTerrain(map), layer);
    });
    if (current && current !== layer && map.layers.indexOf(current) >= 0) {
        map.currentLayer = current;
    }
}

function modifiedAt(path) {
    return File.exists(path) ? File.lastModified(path).getTime() : null;
}

// The route the check just wrote, if it wrote one: a file not written since the time given is an
// earlier check's.
function routeWritten(path, before) {
    var written = modifiedAt(path);
    if (written === null || written === before) {
        return null;
    }
    var file = new TextFile(path, TextFile.ReadOnly);
    var text = file.readAll();
    file.close();
    var route = null;
    try {
        route = JSON.parse(text);
    } catch (error) {
        route = null;
    }
    if (!isRoute(route)) {
        tiled.warn(checkName + ": " + path + " holds no route this extension can show", null);
        return null;
    }
    return route;
}

function checkThisMap() {
    var map = openMap(checkName);
    var command = map && projectCommand(map, checkName);
    var copy = command && copyOf(map, checkCopyName, checkName);
    if (!copy) {
        return;
    }
    checksHere += 1;
    var when = "check " + checksHere + ", " + timeNow();
    if (answerStands) {
        tiled.warn("Checked again (" + when + "): the issues of earlier checks, above, are out " +
                   "of date.", null);
    }
    answerStands = true;
    tiled.log("Checking " + map.fileName + " as Tiled shows it...");
    var routePath = folderOf(map.fileName) + "/" + routeFileName;
    var routeBefore = modifiedAt(routePath);
    var run = runOn(map, copy, command, [waitArgument], longestCheck);
    if (!run) {
        return;
    }
    var issues = 0;
    run.lines.forEach(function (line, index) {
        if (isIssue(line, index, run.lines, run.status)) {
            report(map, line, when);
            issues += 1;
        } else {
            tiled.log(line);
        }
    });
    answerStands = issues > 0;
    var route = run.status === passes || run.status === fails ? routeWritten(routePath, routeBefore)
                                                              : null;
    if (route) {
        showRoute(map, route);
    } else if (routeLayersOf(map).length > 0) {
        tiled.log("The layer \"" + routeLayerName + "\" shows the route of an earlier check.");
    }
}

var playAction = tiled.registerAction("PlayThisMap", playThisMap);
playAction.text = playName;
playAction.shortcut = "F5";
var checkAction = tiled.registerAction("CheckThisMap", checkThisMap);
checkAction.text = checkName;
checkAction.shortcut = "F6";
tiled.extendMenu("Map", [{ separator: true }, { action: "PlayThisMap" }, { action: "CheckThisMap" }]);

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
    answerStands = true;
});
